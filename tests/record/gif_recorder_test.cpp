// The GIF recorder on its own: where a short show's grid ends, and a picture that stays longer
// than a GIF delay can say.
#include "record/gif_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "output/placing.h"
#include "platform/platform.h"
#include "tests/record/recording_decode.h"
#include "tests/support/temp_folder.h"

namespace {

// A graphics screen of one colour index, index i (below 64) grey at intensity i of 63.
std::unique_ptr<DisplayedFrame> Filled(uint8_t index) {
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  frame->indices.fill(index);
  for (int i = 0; i < 64; ++i)
    frame->dac[3 * i] = frame->dac[3 * i + 1] = frame->dac[3 * i + 2] = i;
  return frame;
}

struct ShortShow {
  int retraces;            // each a picture of its own: retrace r fills the screen with index r
  std::vector<int> shown;  // the retrace each 2-centisecond frame shows
};

}  // namespace

TEST(GifRecorder, ShortShowsEndOnTheNearestGridPoint) {
  const ShortShow cases[] = {
      {0, {0}},                 // no retrace: a black step, as a GIF needs a frame to be read
      {1, {0}},                 // 14.3 ms: one step of 20
      {2, {0}},                 // 28.5 ms: one step; retrace 1 falls between the grid's points
      {3, {0, 1}},              // 42.8 ms: two steps
      {4, {0, 1, 2}},           // 57.1 ms: three steps; retrace 3 is never on display
      {8, {0, 1, 2, 4, 5, 7}},  // 114.1 ms: six steps, the grid points at 0, 20, ... 100 ms
  };
  for (const ShortShow& c : cases) {
    SCOPED_TRACE(std::to_string(c.retraces) + " retraces");
    TempFolder folder;
    {
      GifRecorder recorder;
      ASSERT_TRUE(recorder.Open(folder.File("short.gif"))) << recorder.Error();
      for (int r = 0; r < c.retraces; ++r) ASSERT_TRUE(recorder.Frame(*Filled(r)));
      ASSERT_TRUE(recorder.Finish()) << recorder.Error();
      std::string error;
      ASSERT_TRUE(output::PlaceTogether({recorder.Output()}, true, error)) << error;
    }
    std::vector<GifFrame> frames = DecodeGif(folder.File("short.gif"));
    ASSERT_EQ(frames.size(), c.shown.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].delay, 2) << "frame " << i;
      EXPECT_EQ(frames[i].rgb[0], std::lround(255.0 * c.shown[i] / 63)) << "frame " << i;
    }
  }
}

TEST(GifRecorder, SplitsAStillPictureLongerThanTheLongestDelay) {
  TempFolder folder;
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  // 46000 retraces are 656.34 s, past the 655.34 s of one frame on the 2-centisecond grid.
  constexpr int kRetraces = 46000;
  {
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Open(folder.File("still.gif"))) << recorder.Error();
    for (int i = 0; i < kRetraces; ++i) ASSERT_TRUE(recorder.Frame(*frame));
    ASSERT_TRUE(recorder.Finish()) << recorder.Error();
    std::string error;
    ASSERT_TRUE(output::PlaceTogether({recorder.Output()}, true, error)) << error;
  }
  std::vector<GifFrame> frames = DecodeGif(folder.File("still.gif"));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].rgb, frames[1].rgb);
  EXPECT_EQ(frames[0].delay, 65534);
  EXPECT_EQ(frames[0].delay + frames[1].delay, 65634);  // 46000 / 70.086 s, rounded
}
