// The display drawn into pixels of its own: red, green, blue, 255 bytes in memory order, sizes
// refused with no pixels rather than drawn out of bounds, and a frame like the last not drawn.
#include "display/rgba_picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<DisplayedFrame> TwoColourFrame() {
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  frame->dac[3 * 5] = 63;  // index 5: 255, 130, 4
  frame->dac[3 * 5 + 1] = 32;
  frame->dac[3 * 5 + 2] = 1;
  for (int x = 0; x < kScreenWidth; x += 2) frame->indices[x] = 5;  // row 0: 5, 0, 5, 0 ...
  return frame;
}

TEST(RgbaPicture, HasEachScreenPixelAsRgbaBytes) {
  auto frame = TwoColourFrame();
  RgbaPicture picture;
  ASSERT_TRUE(picture.Resize(640, 480));
  EXPECT_EQ(picture.Paint(*frame), (std::vector<PaintedRect>{{0, 0, 640, 480}}));
  ASSERT_EQ(picture.Bytes(), 4u * 640 * 480);
  const uint8_t* pixels = picture.Pixels();
  // Twice as wide and 2.4 times as tall: screen pixel (0, 0) is the 2x2 block at the corner.
  for (size_t at : {size_t{0}, size_t{4}, size_t{4 * 640}, size_t{4 * 641}}) {
    EXPECT_EQ(std::vector<uint8_t>(pixels + at, pixels + at + 4),
              (std::vector<uint8_t>{255, 130, 4, 255}));
  }
  EXPECT_EQ(std::vector<uint8_t>(pixels + 8, pixels + 12), (std::vector<uint8_t>{0, 0, 0, 255}));

  EXPECT_TRUE(picture.Paint(*frame).empty());
  // The last screen row: its two lines and the one that blends it with the row above.
  frame->indices[kScreenBytes - 1] = 5;
  EXPECT_EQ(picture.Paint(*frame), (std::vector<PaintedRect>{{0, 477, 640, 3}}));
}

TEST(RgbaPicture, RefusesSizesOutOfRangeAndThenDrawsNothing) {
  auto frame = TwoColourFrame();
  const int largest = RgbaPicture::kLargestSide;
  struct Size {
    int width, height;
  };
  for (Size size :
       {Size{0, 480}, Size{640, 0}, Size{-1, -1}, Size{largest + 1, 10}, Size{10, largest + 1}}) {
    RgbaPicture picture;
    ASSERT_TRUE(picture.Resize(320, 240));
    EXPECT_FALSE(picture.Resize(size.width, size.height)) << size.width << "x" << size.height;
    EXPECT_EQ(picture.Pixels(), nullptr);
    EXPECT_EQ(picture.Bytes(), 0u);
    EXPECT_TRUE(picture.Paint(*frame).empty());
  }
}

}  // namespace
