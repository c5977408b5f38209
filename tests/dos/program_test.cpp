// KORVELIN.COM in DOSBox: what a user at the DOS prompt gets (the exit code, standard output,
// standard error, the keyboard buffer and the video mode afterwards), and the drawing routines
// built for real mode, screen for screen against the emulated PC's.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "platform/platform.h"
#include "tests/dos/dosbox.h"
#include "tests/dos/draw_cases.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// The show ends 505 retraces (7.2 seconds) after a key stuffed before the start.
constexpr int kTimeLimitSeconds = 60;
constexpr const char* kCodes[] = {"255", "4", "3", "2", "1"};

// Lines for DOS's shell that run program.COM and write its exit code to a file as "0", "1",
// "2", "3", "4" (for 4 to 254) or "255": IF ERRORLEVEL n holds for any code of n or more. The
// shell keeps the last exit code when a command is not found, so a missing program writes none.
std::vector<std::string> RecordExitCode(const std::string& program, const std::string& arguments,
                                        const std::string& file, const std::string& label) {
  std::vector<std::string> lines = {"IF NOT EXIST " + program + ".COM GOTO " + label + "end",
                                    program + arguments};
  for (const char* code : kCodes) {
    lines.push_back(std::string("IF ERRORLEVEL ") + code + " GOTO " + label + code);
  }
  lines.push_back("ECHO 0 > " + file);
  lines.push_back("GOTO " + label + "end");
  for (const char* code : kCodes) {
    lines.push_back(":" + label + code);
    lines.push_back(std::string("ECHO ") + code + " > " + file);
    lines.push_back("GOTO " + label + "end");
  }
  lines.push_back(":" + label + "end");
  return lines;
}

// "0\r\n" as ECHO wrote it becomes 0; a missing file -1.
int RecordedCode(const std::string& path) {
  std::string text = ReadWhole(path);
  return text.empty() ? -1 : atoi(text.c_str());
}

struct ShowRun {
  DosBoxRun dosbox;
  int exitCode = -1;
  std::string out, err;
  int keysLeft = -1;   // KEYLEFT.COM: 1 when a keystroke still waits
  int videoMode = -1;  // VIDMODE.COM: the mode after the show
};

// Stuffs keys keystrokes, runs KORVELIN.COM with standard output and standard error in files,
// then looks at the keyboard buffer and the video mode.
ShowRun RunShow(const TempFolder& folder, int keys) {
  std::vector<std::string> lines;
  for (int i = 0; i < keys; ++i) lines.push_back("STUFFKEY");
  auto add = [&lines](std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  add(RecordExitCode("STDERRTO", " ERR.TXT KORVELIN.COM > OUT.TXT", "RC.TXT", "show"));
  add(RecordExitCode("KEYLEFT", "", "LEFT.TXT", "left"));
  add(RecordExitCode("VIDMODE", "", "MODE.TXT", "mode"));
  ShowRun run;
  run.dosbox = RunDosBox(folder.Path(), lines, kTimeLimitSeconds);
  run.exitCode = RecordedCode(folder.File("RC.TXT"));
  run.out = ReadWhole(folder.File("OUT.TXT"));
  run.err = ReadWhole(folder.File("ERR.TXT"));
  run.keysLeft = RecordedCode(folder.File("LEFT.TXT"));
  run.videoMode = RecordedCode(folder.File("MODE.TXT"));
  return run;
}

// A folder with the programs in it; on a failure DOSBox's output is printed and kept beside the
// test's build folder.
class DosBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {KORVELIN_COM, STUFFKEY_COM, KEYLEFT_COM, STDERRTO_COM, VIDMODE_COM,
                                DRAWDUMP_COM, KEYCHECK_COM}) {
      std::string name = strrchr(program, '/') + 1;
      ASSERT_TRUE(CopyInto(program, folder_.Path(), name)) << program;
    }
  }
  void Keep(const DosBoxRun& run) { log_ = run.log; }
  void TearDown() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".log";
    for (char& c : name) c = c == '/' ? '_' : c;
    std::string kept = std::string(KORVELIN_DOS_LOGS) + "/" + name;
    if (!HasFailure()) {
      unlink(kept.c_str());  // a log from an earlier failed run would mislead
      return;
    }
    std::ofstream(kept, std::ios::binary) << log_;
    std::cerr << "DOSBox's output, kept in " << kept << ":\n" << log_ << "\n";
  }
  TempFolder folder_;
  std::string log_;
};

struct ShowCase {
  const char* name;
  bool palette, picture;
  int keys;
  int exitCode;
  const char* errorLine;  // with CR LF, as INT 21h function 40h wrote it
  int keysLeft;
};

const ShowCase kShowCases[] = {
    {"BothFilesOneKey", true, true, 1, 0, "", 0},
    {"BothFilesTwoKeysLeaveOne", true, true, 2, 0, "", 1},
    {"PaletteMissing", false, true, 1, 1, "KORVELIN: cannot open KORVELIN.PAL\r\n", 0},
    {"PictureMissing", true, false, 1, 1, "KORVELIN: cannot open KORVELIN.BIN\r\n", 0},
};

// Test names and messages show the case by its name.
void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << c.name;
}

class DosShowTest : public DosBoxTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(DosShowTest, EndsWithTheClosingTextTheExitCodeAndTextMode) {
  const ShowCase& c = GetParam();
  if (c.palette) folder_.Write("KORVELIN.PAL", RandomBytes(768, 5, 63));
  if (c.picture) folder_.Write("KORVELIN.BIN", RandomBytes(64000, 6));
  ShowRun run = RunShow(folder_, c.keys);
  Keep(run.dosbox);
  ASSERT_TRUE(run.dosbox.finished) << "DOSBox did not end within " << kTimeLimitSeconds << " s";
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out, ClosingOutput());
  EXPECT_EQ(run.err, c.errorLine);
  EXPECT_EQ(run.keysLeft, c.keysLeft);
  EXPECT_EQ(run.videoMode, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosShowTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The floppy image for DOS users, as drive A: with the show started from it.
TEST_F(DosBoxTest, TheFloppyImageRunsTheShowFromDriveA) {
  if (access(KORVELIN_IMA, R_OK) != 0) {
    GTEST_SKIP() << "no " << KORVELIN_IMA << ": the build had no mtools or no sample picture";
  }
  ASSERT_TRUE(CopyInto(KORVELIN_IMA, folder_.Path(), "KORVELIN.IMA"));
  std::vector<std::string> lines = {"imgmount a KORVELIN.IMA -t floppy", "STUFFKEY", "A:"};
  for (const std::string& line : RecordExitCode(
           "C:\\STDERRTO", " C:\\ERR.TXT A:\\KORVELIN.COM > C:\\OUT.TXT", "C:\\RC.TXT", "floppy")) {
    lines.push_back(line);
  }
  DosBoxRun run = RunDosBox(folder_.Path(), lines, kTimeLimitSeconds);
  Keep(run);
  ASSERT_TRUE(run.finished) << "DOSBox did not end within " << kTimeLimitSeconds << " s";
  EXPECT_EQ(RecordedCode(folder_.File("RC.TXT")), 0);
  EXPECT_EQ(ReadWhole(folder_.File("OUT.TXT")), ClosingOutput());
  EXPECT_EQ(ReadWhole(folder_.File("ERR.TXT")), "");
}

TEST_F(DosBoxTest, KeyWaitingAndReadKeyFollowTheBiosBuffer) {
  DosBoxRun run = RunDosBox(folder_.Path(), RecordExitCode("KEYCHECK", "", "RC.TXT", "keys"),
                            kTimeLimitSeconds);
  Keep(run);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(RecordedCode(folder_.File("RC.TXT")), 0)
      << "the step numbers are in keyboard_check.cpp";
}

TEST_F(DosBoxTest, EveryFrameIsTheEmulatedPcsFrame) {
  std::vector<uint8_t> picture = RandomBytes(kScreenBytes, 7);
  folder_.Write("PICTURE.BIN", picture);
  DosBoxRun run = RunDosBox(folder_.Path(), RecordExitCode("DRAWDUMP", "", "RC.TXT", "dump"),
                            kTimeLimitSeconds);
  Keep(run);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(RecordedCode(folder_.File("RC.TXT")), 0);
  std::string screens = ReadWhole(folder_.File("SCREENS.BIN"));
  ASSERT_EQ(screens.size(), size_t{draw_cases::kFrames} * kScreenBytes);

  memcpy(PictureMemory, picture.data(), kScreenBytes);
  memset(PictureMemory + kScreenBytes, 0, sizeof PictureMemory - kScreenBytes);
  memset(ScreenMemory, 0, sizeof ScreenMemory);
  for (uint16_t n = 0; n < draw_cases::kFrames; ++n) {
    draw_cases::Frame frame = draw_cases::FrameNumber(n);
    draw_cases::Draw(frame);
    const uint8_t* dos = reinterpret_cast<const uint8_t*>(screens.data()) + n * kScreenBytes;
    uint32_t x = 0;
    while (x < kScreenBytes && dos[x] == ScreenMemory[x]) ++x;
    EXPECT_EQ(x, kScreenBytes) << "frame " << n << " (kind " << int{frame.kind} << ", "
                               << frame.first << ", " << frame.second << ") differs first at x "
                               << x % kScreenWidth << ", y " << x / kScreenWidth;
  }
}

}  // namespace
