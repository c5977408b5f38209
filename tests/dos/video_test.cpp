// KORVELIN.COM in DOSBox, recorded by DOSBox itself and walked frame by frame against the show on
// the emulated PC: at DOSBox's speed for real mode (3000 instructions a millisecond) and at a fast
// 486's, and with the memory for the widened picture taken away first. Every DOSBox frame is
// a retrace's screen whole or a tear of two consecutive ones, through the fade-in, the camera
// path and a turn of the stretch cycle, and the camera path moves one retrace a DOSBox frame.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

#include "tests/dos/dosbox.h"
#include "tests/dos/video_walk.h"
#include "tests/support/temp_folder.h"

namespace {

// Seconds from the start of the show to its key: past the fade-in (3.6 s), the camera path
// (9.9 s) and a turn of the stretch cycle (4.6 s), with room for DOSBox to start and to fall
// behind on a busy machine.
constexpr int kSecondsToKey = 24;
constexpr int kRecorderCannotRun = 3;

struct SpeedCase {
  const char* name;
  const char* cycles;   // a fixed number of instructions a millisecond
  const char* command;  // run from C:
};

// Fixed speeds only: at cycles=max DOSBox sets its speed by what the host has to spare, so the
// frames it shows would depend on whatever else the machine runs. 20000 is a fast 486, where even
// the drawing without the widened picture keeps up.
const SpeedCase kSpeedCases[] = {
    {"AtDosBoxsRealModeSpeed", "3000", "KORVELIN.COM"},
    {"AtAFast486sSpeed", "20000", "KORVELIN.COM"},
    {"WithoutMemoryForTheWidenedPicture", "20000", "TAKEMEM KORVELIN.COM"},
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << c.name;
}

// The recorder's output: its exit status and the path it printed.
struct Recording {
  int status = -1;
  std::string video;
};

Recording Record(const std::string& folder, const SpeedCase& c) {
  std::string command = std::string(KORVELIN_RECORD_VIDEO) + " '" + folder + "' " + c.cycles + " " +
                        std::to_string(kSecondsToKey) + " '" + c.command + "'";
  Recording recording;
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return recording;
  char line[4096];
  while (fgets(line, sizeof line, out) != nullptr) recording.video += line;
  int status = pclose(out);
  recording.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!recording.video.empty() && recording.video.back() == '\n') recording.video.pop_back();
  return recording;
}

class DosVideoTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(DosVideoTest, EveryFrameIsARetraceOrATearAndThePathRunsAtTheRetraceRate) {
  const SpeedCase& c = GetParam();
  TempFolder folder;
  folder.Write("KORVELIN.PAL", RandomBytes(768, 51, 63));
  folder.Write("KORVELIN.BIN", RandomBytes(64000, 52));
  ASSERT_TRUE(CopyInto(KORVELIN_COM, folder.Path(), "KORVELIN.COM"));
  ASSERT_TRUE(CopyInto(TAKEMEM_COM, folder.Path(), "TAKEMEM.COM"));
  Recording recording = Record(folder.Path(), c);
  if (recording.status == kRecorderCannotRun) GTEST_SKIP() << "the recorder lacks a tool";
  ASSERT_EQ(recording.status, 0) << ReadWhole(folder.File("dosbox.log"));

  VideoWalk walk = WalkDosBoxVideo(recording.video, folder.Path());
  ASSERT_EQ(walk.error, "");
  EXPECT_EQ(walk.bad, 0) << "first at DOSBox frame " << walk.firstBad << " of " << walk.frames;
  constexpr int kPathRetraces = kLastPathRetrace - kFirstPathRetrace + 1;
  EXPECT_EQ(walk.pathFrames, kPathRetraces);
  EXPECT_EQ(walk.pathSteps, kPathRetraces - 1);
  std::cout << c.name << ": " << walk.frames << " DOSBox frames, " << walk.whole << " whole, "
            << walk.tears << " torn, " << walk.bad << " bad; the camera path in " << walk.pathFrames
            << " frames\n";
}

INSTANTIATE_TEST_SUITE_P(Speeds, DosVideoTest, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
