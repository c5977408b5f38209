// korvelin-convert's outputs end to end: the pair replaced both or neither, the exact name
// chosen as the show chooses it, devices and FIFOs written directly, and standard output's
// write errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <thread>

#include "tests/convert/convert_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/started_program.h"

namespace convert_test {
namespace {

const std::vector<uint8_t> kOldBin(64000, 7), kOldPal(768, 9);

void WritePicture(const Folder& folder) {
  ASSERT_TRUE(WritePng(folder.File("in.png"), Solid(40, 30, {200, 30, 30})));
}

// KORVELIN.PAL made a mount point of its own in a private mount namespace, so that it cannot
// be renamed or replaced while KORVELIN.BIN can: the old pair stays whole.
TEST(ConvertOutputs, APaletteThatCannotBeReplacedKeepsTheOldPair) {
  if (system("/usr/bin/unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespaces";
  Folder folder;
  WritePicture(folder);
  WriteBytes(folder.File("KORVELIN.BIN"), kOldBin);
  WriteBytes(folder.File("KORVELIN.PAL"), kOldPal);
  std::vector<std::string> before = NamesIn(folder.Path());
  RunResult run = RunProgram(
      "/usr/bin/unshare", folder.Path(),
      {"-m", "sh", "-c", "mount --bind KORVELIN.PAL KORVELIN.PAL && exec \"$1\" --force in.png",
       "sh", KORVELIN_CONVERT_BINARY});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("KORVELIN.PAL"), std::string::npos) << run.err;
  EXPECT_EQ(NamesIn(folder.Path()), before);
  EXPECT_EQ(ReadBytes(folder.File("KORVELIN.BIN")), kOldBin);
  EXPECT_EQ(ReadBytes(folder.File("KORVELIN.PAL")), kOldPal);
}

// With several spellings in the folder the show opens the exact upper-case name, so that is
// the one replaced, whatever order the folder lists them in (the exact one is made first, as
// some file systems list the newest first).
TEST(ConvertOutputs, TheExactNameIsReplacedWhenOtherSpellingsAreThere) {
  const char* spellings[] = {"KORVELIN.BIN", "korvelin.bin", "Korvelin.bin",
                             "korvelin.BIN", "KORVELIN.bin", "KorVelin.Bin"};
  Folder folder;
  WritePicture(folder);
  for (const char* name : spellings) WriteBytes(folder.File(name), kOldBin);
  RunResult run = RunConvert(folder.Path(), {"--force", "in.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadBytes(folder.File("KORVELIN.BIN")), kOldBin);
  for (size_t i = 1; i < std::size(spellings); ++i) {
    EXPECT_EQ(ReadBytes(folder.File(spellings[i])), kOldBin) << spellings[i];
  }
}

// Reads a file whole: its size, or -1 when the name leads to no file.
long SizeRead(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[65536];
  long size = 0;
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) size += got;
  close(fd);
  return size;
}

// While --force replaces the pair again and again, a reader of both names finds each of them
// at every moment, and whole.
TEST(ConvertOutputs, AReaderFindsBothNamesWhileForceReplacesThem) {
  constexpr int kReplacements = 60;
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("red.png"), Solid(40, 30, {200, 30, 30})));
  ASSERT_TRUE(WritePng(folder.File("blue.png"), Solid(40, 30, {30, 30, 200})));
  ASSERT_EQ(RunConvert(folder.Path(), {"red.png"}).exitCode, 0);
  std::atomic<bool> replacing{true};
  long reads = 0, missing = 0, cutShort = 0;
  std::thread reader([&] {
    while (replacing) {
      for (const auto& [name, size] : {std::pair{"KORVELIN.BIN", 64000L}, {"KORVELIN.PAL", 768L}}) {
        long got = SizeRead(folder.File(name));
        ++reads;
        missing += got < 0;
        cutShort += got >= 0 && got != size;
      }
    }
  });
  int failed = 0;
  for (int i = 0; i < kReplacements; ++i) {
    Started convert{folder.Path(),
                    {KORVELIN_CONVERT_BINARY, "--force", i % 2 ? "red.png" : "blue.png"},
                    -1,
                    -1,
                    "",
                    {}};
    failed += WaitForProgram(StartProgram(convert)) != 0;
  }
  replacing = false;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(missing, 0) << "of " << reads << " reads";
  EXPECT_EQ(cutShort, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 2 * kReplacements);
  EXPECT_EQ(NamesIn(folder.Path()),
            (std::vector<std::string>{"KORVELIN.BIN", "KORVELIN.PAL", "blue.png", "red.png"}));
}

TEST(ConvertOutputs, APreviewToADeviceOrAFifoIsWrittenDirectly) {
  Folder folder;
  WritePicture(folder);
  {
    FifoReader fifo(folder.File("pipe"));
    RunResult run = RunConvert(folder.Path(), {"--preview", "pipe", "in.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fifo.Bytes().substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(IsFifo(folder.File("pipe")));
  }
  if (!MakeCharacterDevice(folder.File("null"), 1, 3)) GTEST_SKIP() << "no device nodes here";
  RunResult run = RunConvert(folder.Path(), {"--force", "--preview", "null", "in.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(IsCharacterDevice(folder.File("null")));
}

TEST(ConvertOutputs, AFailedWriteOfTheUsageTextIsAFailure) {
  Folder folder;
  if (!MakeCharacterDevice(folder.File("full"), 1, 7)) GTEST_SKIP() << "no device nodes here";
  RunResult run =
      RunProgramWithOutput(KORVELIN_CONVERT_BINARY, folder.Path(), {"--help"}, folder.File("full"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace convert_test
