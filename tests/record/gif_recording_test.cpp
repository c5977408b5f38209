// --record FILE.gif: one GIF frame per run of equal retraces, each in the colours the capture
// of the same run shows, with delays that keep to the retrace rate.
#include <gtest/gtest.h>

#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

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
    size_t frames = ExpectGifFollowsCapture(folder.File("show.gif"), capture);
    if (!c.withPicture) {
      EXPECT_LT(frames, c.retraces / 2);
    }
  }
}
