// Fitting the picture into a window: 4:3, as large as fits, centred, whole prescale factors.
#include "display/view_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FitPicture, PlacesThePictureAt4To3InTheMiddle) {
  struct Case {
    int outputWidth, outputHeight;
    ViewLayout expected;
  };
  // Height limits 1000x600: 600 * 4 / 3 gives a width of 800, the 200 columns left over split into
  // 100 on each side, and the factors are 800 / 320 and 600 / 200 rounded down, 2 and 3. For
  // 100x100 the 25 spare rows put 12 above. Factors never fall below 1, even for an empty output.
  const Case cases[] = {
      {320, 240, {0, 0, 320, 240, 1, 1}},
      {640, 480, {0, 0, 640, 480, 2, 2}},
      {1000, 600, {100, 0, 800, 600, 2, 3}},
      {640, 600, {0, 60, 640, 480, 2, 2}},
      {1920, 1080, {240, 0, 1440, 1080, 4, 5}},
      {1280, 960, {0, 0, 1280, 960, 4, 4}},
      {100, 100, {0, 12, 100, 75, 1, 1}},
      {0, 0, {0, 0, 0, 0, 1, 1}},
      {-5, 200, {0, 0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    ViewLayout got = FitPicture(c.outputWidth, c.outputHeight);
    const ViewLayout& e = c.expected;
    EXPECT_EQ((std::vector<int>{got.x, got.y, got.width, got.height, got.prescaleX, got.prescaleY}),
              (std::vector<int>{e.x, e.y, e.width, e.height, e.prescaleX, e.prescaleY}))
        << c.outputWidth << "x" << c.outputHeight;
  }
}

TEST(FitPicture, EverySizeGetsTheLargest4To3FitWithEvenBorders) {
  for (int width = 1; width <= 700; width += 3) {
    for (int height = 1; height <= 700; height += 7) {
      ViewLayout l = FitPicture(width, height);
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      ASSERT_TRUE(l.width == width || l.height == height);  // touches two sides
      ASSERT_LE(l.width, width);
      ASSERT_LE(l.height, height);
      // One pixel of height shifts this difference by 4, one of width by 3.
      ASSERT_LE(std::abs(l.width * 3 - l.height * 4), 4);  // 4:3 within a pixel
      // An odd remainder cannot be halved: 25 spare rows with y at 12 leave 1.
      ASSERT_LE(std::abs((width - l.width) - 2 * l.x), 1);
      ASSERT_LE(std::abs((height - l.height) - 2 * l.y), 1);
      // The max lets factor 1 stand where the picture is drawn smaller than 320x200.
      ASSERT_LE(l.prescaleX * 320, std::max(l.width, 320));
      ASSERT_LE(l.prescaleY * 200, std::max(l.height, 200));
    }
  }
}

}  // namespace
