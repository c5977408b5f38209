// The GIF recorder on its own: a picture that stays longer than a GIF delay can say.
#include "platform/host/record/gif_recorder.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/platform.h"
#include "tests/record/recording_decode.h"
#include "tests/support/temp_folder.h"

TEST(GifRecorder, SplitsAStillPictureLongerThanTheLongestDelay) {
  TempFolder folder;
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  // 46000 retraces are 656.34 s, past the 655.35 s of one frame.
  constexpr int kRetraces = 46000;
  {
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Open(folder.File("still.gif"))) << recorder.Error();
    for (int i = 0; i < kRetraces; ++i) ASSERT_TRUE(recorder.Frame(*frame));
    ASSERT_TRUE(recorder.Finish()) << recorder.Error();
  }
  std::vector<GifFrame> frames = DecodeGif(folder.File("still.gif"));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].rgb, frames[1].rgb);
  EXPECT_LE(frames[0].delay, 65535);
  EXPECT_EQ(frames[0].delay + frames[1].delay, 65634);  // 46000 / 70.086 s, rounded
}
