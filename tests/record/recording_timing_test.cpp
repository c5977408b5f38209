// --record FILE.gif and FILE.webp: at every moment the recording shows the retrace the capture
// of the same run has for that moment, equal frames merged, and it lasts as long as the show.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

struct TimingCase {
  const char* name;
  const char* record;
  bool withPicture;
  std::vector<std::string> args;
  int exitCode;
  size_t retraces;
};

// Runs the case in folder with a capture beside the recording.
void RunCase(const TempFolder& folder, const TimingCase& c) {
  folder.Write("KORVELIN.PAL", RandomBytes(768, 7, 63));
  if (c.withPicture) folder.Write("KORVELIN.BIN", RandomBytes(64000, 8));
  std::vector<std::string> args = {"--headless", "--capture", folder.File("show.raw"), "--record",
                                   folder.File(c.record)};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramResult result = RunKorvelin(folder.Path(), args);
  ASSERT_EQ(result.exitCode, c.exitCode) << result.err;
}

}  // namespace

TEST(RecordingTiming, FramesOnDisplayFollowTheCapture) {
  const TimingCase cases[] = {
      {"gif, whole show", "show.gif", true, {"--key-at", "0"}, 0, 505},
      {"gif, stopped by --max-retraces",
       "show.gif",
       true,
       {"--key-at", "0", "--max-retraces", "100"},
       3,
       100},
      // The closing fade over a text screen: most of its retraces are alike and merge.
      {"gif, missing picture", "show.gif", false, {"--key-at", "0"}, 1, 252},
      {"webp, whole show", "show.webp", true, {"--key-at", "0"}, 0, 505},
      {"webp, stopped by --max-retraces",
       "show.webp",
       true,
       {"--key-at", "0", "--max-retraces", "100"},
       3,
       100},
      {"webp, missing picture", "show.webp", false, {"--key-at", "0"}, 1, 252},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(RunCase(folder, c));
    CaptureFile capture(folder.File("show.raw"));
    ASSERT_EQ(capture.Records(), c.retraces);
    bool gif = std::string(c.record) == "show.gif";
    size_t frames = gif ? ExpectGifFollowsCapture(folder.File(c.record), capture)
                        : ExpectWebpFollowsCapture(folder.File(c.record), capture);
    if (!c.withPicture) {
      EXPECT_LT(frames, c.retraces / 4);
    }
  }
}

TEST(RecordingTiming, FfprobeReadsTheGifAsLongAsTheShow) {
  if (!OnPath("ffprobe"))
    GTEST_SKIP() << "ffprobe is not installed (Debian: apt-get install ffmpeg)";
  TempFolder folder;
  ASSERT_NO_FATAL_FAILURE(
      RunCase(folder, {"whole show", "show.gif", true, {"--key-at", "0"}, 0, 505}));
  std::string duration =
      RunForOutput({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                    "default=noprint_wrappers=1:nokey=1", folder.File("show.gif")});
  // 505 retraces at 70.086 a second.
  EXPECT_LE(std::abs(std::stod(duration) - 505 / 70.086), 1 / 70.086) << duration;
}
