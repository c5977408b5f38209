// korvelin's outputs end to end: devices, FIFOs and standard output written directly with their
// errors counted, outputs that would clash refused before anything is written, and standard
// output's own write errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "session/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the korvelin binary in temporary folders and judges it from outside, by its exit code, its
// standard error and what the folder holds afterwards. The runs expect exit code 0 for success, 2
// for outputs that clash and 4 for a write that fails. Where a folder must stay unchanged, its
// names are taken just before the run and compared after it. This count times the size of a
// capture record gives the length expected of a whole capture.
constexpr size_t kShowWithKeyAtStart = 505;  // retraces of a show with a key at retrace 0

// Returns a set because a directory is listed in no fixed order. Names starting with a dot are
// listed too, so a hidden file left behind makes the comparison fail; subfolders are not entered.
std::set<std::string> Names(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The folder is declared first and the bytes are set before the constructor's body writes them
// out. The bytes stay in memory so that a test can compare the files with them after a run.
struct ShowFiles {
  TempFolder folder;
  std::vector<uint8_t> palette = RandomBytes(768, 31, 63);
  std::vector<uint8_t> picture = RandomBytes(64000, 32);
  ShowFiles() {
    folder.Write("KORVELIN.PAL", palette);
    folder.Write("KORVELIN.BIN", picture);
  }
};

}  // namespace

TEST(KorvelinOutputs, DevicesAreWrittenToAndKept) {
  struct Case {
    const char* name;
    unsigned minor;  // of the memory devices: 3 null, 7 full
    int exitCode;
    const char* message;
  };
  const Case cases[] = {{"null", 3, 0, ""}, {"full", 7, 4, "No space left on device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFiles show;
    std::string device = show.folder.File(c.name);
    // The skip returns from the whole test, so the remaining cases are not run either.
    if (!MakeCharacterDevice(device, 1, c.minor)) GTEST_SKIP() << "cannot make device nodes here";
    // Taken once the device exists, so the comparison also fails if the run removes the device.
    std::set<std::string> before = Names(show.folder);
    ProgramResult result =
        RunKorvelin(show.folder.Path(), {"--headless", "--key-at", "0", "--capture", c.name});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_TRUE(IsCharacterDevice(device));
    EXPECT_EQ(Names(show.folder), before);
  }
}

TEST(KorvelinOutputs, AFifoAndStandardOutputGetTheWholeCaptureInOrder) {
  const size_t captureBytes = kShowWithKeyAtStart * kCaptureRecordBytes;
  {
    ShowFiles show;
    // Made before the run, since opening a FIFO for writing normally waits until a reader has it
    // open.
    FifoReader fifo(show.folder.File("pipe"));
    ProgramResult result =
        RunKorvelin(show.folder.Path(), {"--headless", "--key-at", "0", "--capture", "pipe"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fifo.Bytes().size(), captureBytes);
    EXPECT_TRUE(IsFifo(show.folder.File("pipe")));
  }
  {
    // A link of its own to standard output, as /dev/stdout is.
    ShowFiles show;
    // The system resolves /proc/self in the process that opens the link, so it leads to korvelin's
    // standard output and not to this test's.
    ASSERT_EQ(symlink("/proc/self/fd/1", show.folder.File("stdout").c_str()), 0);
    ProgramResult result =
        RunKorvelin(show.folder.Path(), {"--headless", "--key-at", "0", "--capture", "stdout"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The closing text goes to standard error, so that the capture stays whole.
    EXPECT_EQ(result.out.size(), captureBytes);
    EXPECT_NE(result.err.find(ClosingOutput()), std::string::npos) << result.err;
    EXPECT_TRUE(IsLink(show.folder.File("stdout")));
  }
}

TEST(KorvelinOutputs, OutputsThatClashAreBadUseAndNothingIsWritten) {
  // The first two cases name one file for both outputs, the second with a different spelling. The
  // last two name a data file of the show, one of them in lower case though the file on disk is in
  // upper case.
  const std::vector<std::vector<std::string>> cases = {
      {"--capture", "same.gif", "--record", "same.gif"},
      {"--capture", "./same.gif", "--record", "same.gif"},
      {"--capture", "KORVELIN.BIN"},
      {"--capture", "./korvelin.pal"},
  };
  for (const auto& outputs : cases) {
    SCOPED_TRACE(testing::PrintToString(outputs));
    ShowFiles show;
    std::set<std::string> before = Names(show.folder);
    std::vector<std::string> args = {"--headless", "--key-at", "0"};
    args.insert(args.end(), outputs.begin(), outputs.end());
    ProgramResult result = RunKorvelin(show.folder.Path(), args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // The names show that no file was added or lost; the two reads below show that the data files
    // kept their bytes.
    EXPECT_EQ(Names(show.folder), before);
    EXPECT_EQ(show.folder.Read("KORVELIN.BIN"), show.picture);
    EXPECT_EQ(show.folder.Read("KORVELIN.PAL"), show.palette);
  }
}

// The program runs in another folder, so the clash has to be found against the folder given with
// --picture. One ShowFiles serves both names, as a refused run must leave it unchanged.
TEST(KorvelinOutputs, AnOutputOverTheDataFilesOfAPictureFolderIsBadUse) {
  ShowFiles show;
  TempFolder elsewhere;
  for (const char* name : {"KORVELIN.BIN", "korvelin.pal"}) {
    SCOPED_TRACE(name);
    ProgramResult result =
        RunKorvelin(elsewhere.Path(), {"--picture", show.folder.Path(), "--headless", "--key-at",
                                       "0", "--capture", show.folder.File(name)});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("would replace the show's data file"), std::string::npos)
        << result.err;
    EXPECT_EQ(show.folder.Read("KORVELIN.BIN"), show.picture);
    EXPECT_EQ(show.folder.Read("KORVELIN.PAL"), show.palette);
  }
}

TEST(KorvelinOutputs, AFailedWriteOfStandardOutputIsExitFour) {
  // The last run names no capture or recording, so its exit code 4 cannot come from writing one of
  // those.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"--version"}, {"--headless", "--key-at", "0"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    ShowFiles show;
    std::string full = show.folder.File("full");
    // Device 1, 7 can be opened, but writes to it fail for lack of space, so the error appears
    // only when output is written.
    if (!MakeCharacterDevice(full, 1, 7)) GTEST_SKIP() << "cannot make device nodes here";
    ProgramResult result = RunProgramWithOutput(KORVELIN_BINARY, show.folder.Path(), args, full);
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
  }
}
