// --record FILE.gif: one GIF frame per run of equal retraces, each in the colours the capture
// of the same run shows, with delays that keep to the retrace rate.
#include <gtest/gtest.h>
#include <string.h>

#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

struct EqualRun {
  size_t first;     // retrace, from 1
  size_t retraces;  // how many in a row show the same
};

bool SameDisplay(const CaptureRecord& a, const CaptureRecord& b) {
  return memcmp(a.screen, b.screen, 64000) == 0 && memcmp(a.dac, b.dac, 768) == 0;
}

std::vector<EqualRun> EqualRuns(const CaptureFile& capture) {
  std::vector<EqualRun> runs;
  for (size_t n = 1; n <= capture.Records(); ++n) {
    if (!runs.empty() && SameDisplay(capture.Retrace(runs.back().first), capture.Retrace(n))) {
      ++runs.back().retraces;
    } else {
      runs.push_back({n, 1});
    }
  }
  return runs;
}

struct GifCase {
  const char* name;
  bool withPicture;
  std::vector<std::string> args;
  int exitCode;
  size_t retraces;
};

}  // namespace

TEST(GifRecording, FramesAndDelaysFollowTheCapture) {
  const GifCase cases[] = {
      {"whole show", true, {"--key-at", "0"}, 0, 505},
      {"stopped by --max-retraces", true, {"--key-at", "0", "--max-retraces", "100"}, 3, 100},
      // The closing fade over a text screen: most of its retraces are alike and merge.
      {"missing picture", false, {"--key-at", "0"}, 1, 252},
  };
  for (const GifCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 7, 63));
    if (c.withPicture) folder.Write("KORVELIN.BIN", RandomBytes(64000, 8));
    std::vector<std::string> args = {"--headless", "--capture", folder.File("show.raw"), "--record",
                                     folder.File("show.gif")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult result = RunKorvelin(folder.Path(), args);
    ASSERT_EQ(result.exitCode, c.exitCode) << result.err;

    CaptureFile capture(folder.File("show.raw"));
    ASSERT_EQ(capture.Records(), c.retraces);
    std::vector<EqualRun> runs = EqualRuns(capture);
    std::vector<GifFrame> frames = DecodeGif(folder.File("show.gif"));
    ASSERT_EQ(frames.size(), runs.size());
    if (!c.withPicture) {
      EXPECT_LT(runs.size(), c.retraces / 2);
    }

    uint64_t shown = 0, centiseconds = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_TRUE(frames[i].rgb == RecordRgb(capture.Retrace(runs[i].first))) << "frame " << i;
      shown += runs[i].retraces;
      centiseconds += static_cast<uint64_t>(frames[i].delay);
      // At every frame's end the GIF's clock is within half a centisecond of the retraces'
      // (70.086 a second): the rounding never piles up.
      int64_t drift =
          static_cast<int64_t>(centiseconds * 70086) - static_cast<int64_t>(shown * 100000);
      ASSERT_LE(2 * std::abs(drift), 70086) << "frame " << i;
    }
    EXPECT_EQ(shown, c.retraces);
  }
}
