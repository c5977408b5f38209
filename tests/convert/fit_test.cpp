// Fitting pictures of every shape to the 4:3 screen: where each fit places the picture, and
// that a square in the picture still shows as a square (1.2 columns for each row) on the
// display, or is stretched as far as the picture is.
#include "picture/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "codecs/convert.h"
#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using picture::Fit;

struct PlacementCase {
  const char* name;
  int width, height;
  Fit fit;
  picture::Placement expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, UsesTheExpectedPartAndRectangle) {
  const PlacementCase& c = GetParam();
  picture::Placement got = picture::PlaceOnScreen(c.width, c.height, c.fit);
  EXPECT_NEAR(got.left, c.expected.left, 1e-9);
  EXPECT_NEAR(got.top, c.expected.top, 1e-9);
  EXPECT_NEAR(got.right, c.expected.right, 1e-9);
  EXPECT_NEAR(got.bottom, c.expected.bottom, 1e-9);
  EXPECT_EQ(got.x, c.expected.x);
  EXPECT_EQ(got.y, c.expected.y);
  EXPECT_EQ(got.width, c.expected.width);
  EXPECT_EQ(got.height, c.expected.height);
}

constexpr picture::Placement kWholeOntoScreen{};

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlacementTest,
    testing::Values(
        PlacementCase{"FourByThreeCover", 640, 480, Fit::kCover, kWholeOntoScreen},
        PlacementCase{"FourByThreeContain", 640, 480, Fit::kContain, kWholeOntoScreen},
        // 320×200 with square pixels is wider than the display: 1.6 against 1.333.
        PlacementCase{
            "ScreenSizedCover", 320, 200, Fit::kCover, {1 / 12.0, 0, 11 / 12.0, 1, 0, 0, 320, 200}},
        PlacementCase{"ScreenSizedContain", 320, 200, Fit::kContain, {0, 0, 1, 1, 0, 16, 320, 167}},
        PlacementCase{"WideCover", 800, 200, Fit::kCover, {1 / 3.0, 0, 2 / 3.0, 1, 0, 0, 320, 200}},
        PlacementCase{"WideContain", 800, 200, Fit::kContain, {0, 0, 1, 1, 0, 66, 320, 67}},
        PlacementCase{"TallCover", 200, 800, Fit::kCover, {0, 0.40625, 1, 0.59375, 0, 0, 320, 200}},
        PlacementCase{"TallContain", 200, 800, Fit::kContain, {0, 0, 1, 1, 130, 0, 60, 200}},
        // Far too thin to round to a column: it still gets one.
        PlacementCase{"NeedleContain", 1, 5000, Fit::kContain, {0, 0, 1, 1, 159, 0, 1, 200}},
        PlacementCase{"WideStretch", 800, 200, Fit::kStretch, kWholeOntoScreen},
        PlacementCase{"TallStretch", 200, 800, Fit::kStretch, kWholeOntoScreen}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// A red square centred on a blue picture, converted; then the square's size on the screen.
struct ShapeCase {
  const char* name;
  int width, height, side;
  Fit fit;
  double columns, rows;               // the square's expected size on the screen
  int x, y, shownWidth, shownHeight;  // where the picture shows; colour 0 elsewhere
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

constexpr Rgb kRed = {255, 0, 0}, kBlue = {0, 0, 255};

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom exclusive
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
  }
};

TEST_P(ShapeTest, KeepsTheSquareAsExpected) {
  const ShapeCase& c = GetParam();
  picture::RgbaImage picture = Solid(c.width, c.height, kBlue);
  FillRect(picture, (c.width - c.side) / 2, (c.height - c.side) / 2, c.side, c.side, kRed);
  picture::IndexedScreen screen;
  std::string error;
  // Without dithering, so that the blends at the square's edges are not scattered.
  ASSERT_TRUE(picture::ConvertImage(picture, c.fit, 0.0f, screen, error)) << error;

  std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
  Box square, shown;
  for (int y = 0; y < picture::kScreenHeight; ++y) {
    for (int x = 0; x < picture::kScreenWidth; ++x) {
      uint8_t index = screen.indices[y * picture::kScreenWidth + x];
      if (index == 0) continue;
      shown.Add(x, y);
      // Blends of red and blue are symmetric about the square's edge.
      Rgb colour = Shown(palette, index);
      if (colour.r > colour.b) square.Add(x, y);
    }
  }
  EXPECT_NEAR(square.right - square.left, c.columns, 2);
  EXPECT_NEAR(square.bottom - square.top, c.rows, 2);
  EXPECT_NEAR((square.left + square.right) / 2.0, 160, 1.5);
  EXPECT_NEAR((square.top + square.bottom) / 2.0, 100, 1.5);
  // The picture covers the screen but for the bars, which are colour 0 throughout.
  EXPECT_EQ(shown.left, c.x);
  EXPECT_EQ(shown.top, c.y);
  EXPECT_EQ(shown.right - shown.left, c.shownWidth);
  EXPECT_EQ(shown.bottom - shown.top, c.shownHeight);
  for (int y = shown.top; y < shown.bottom; ++y) {
    for (int x = shown.left; x < shown.right; ++x) {
      ASSERT_NE(screen.indices[y * picture::kScreenWidth + x], 0) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    testing::Values(
        ShapeCase{"FourByThreeCover", 640, 480, 120, Fit::kCover, 60, 50, 0, 0, 320, 200},
        ShapeCase{"WideCover", 800, 200, 100, Fit::kCover, 120, 100, 0, 0, 320, 200},
        ShapeCase{"WideContain", 800, 200, 100, Fit::kContain, 40, 33.5, 0, 66, 320, 67},
        ShapeCase{"WideStretch", 800, 200, 100, Fit::kStretch, 40, 100, 0, 0, 320, 200},
        ShapeCase{"TallCover", 200, 800, 100, Fit::kCover, 160, 133.3, 0, 0, 320, 200},
        ShapeCase{"TallContain", 200, 800, 100, Fit::kContain, 30, 25, 130, 0, 60, 200},
        ShapeCase{"TallStretch", 200, 800, 100, Fit::kStretch, 160, 25, 0, 0, 320, 200},
        ShapeCase{"TinyCover", 16, 8, 4, Fit::kCover, 120, 100, 0, 0, 320, 200},
        ShapeCase{"TinyContain", 16, 8, 4, Fit::kContain, 80, 66.5, 0, 33, 320, 133},
        ShapeCase{"TinyStretch", 16, 8, 4, Fit::kStretch, 80, 100, 0, 0, 320, 200},
        ShapeCase{"LargeCover", 4000, 1000, 500, Fit::kCover, 120, 100, 0, 0, 320, 200},
        ShapeCase{"LargeContain", 4000, 1000, 500, Fit::kContain, 40, 33.5, 0, 66, 320, 67},
        ShapeCase{"LargeStretch", 4000, 1000, 500, Fit::kStretch, 40, 100, 0, 0, 320, 200}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// Pixel art made for the screen: stretched onto it unscaled, every pixel keeps its colour.
TEST(FitTest, AScreenSizedPictureKeepsEveryPixel) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pick(0, 15), level(0, 63);
  Rgb colours[16];
  for (Rgb& colour : colours) {
    colour = {picture::ExpandDac(uint8_t(level(random))),
              picture::ExpandDac(uint8_t(level(random))),
              picture::ExpandDac(uint8_t(level(random)))};
  }
  picture::RgbaImage art = Solid(picture::kScreenWidth, picture::kScreenHeight, {0, 0, 0});
  for (int y = 0; y < picture::kScreenHeight; ++y) {
    for (int x = 0; x < picture::kScreenWidth; ++x)
      FillRect(art, x, y, 1, 1, colours[pick(random)]);
  }
  picture::IndexedScreen screen;
  std::string error;
  ASSERT_TRUE(picture::ConvertImage(art, Fit::kStretch, 1.0f, screen, error)) << error;
  std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
  for (int y = 0; y < picture::kScreenHeight; ++y) {
    for (int x = 0; x < picture::kScreenWidth; ++x) {
      Rgb shown = Shown(palette, screen.indices[y * picture::kScreenWidth + x]);
      const uint8_t* want = art.Pixel(x, y);
      ASSERT_TRUE(shown.r == want[0] && shown.g == want[1] && shown.b == want[2]) << x << "," << y;
    }
  }
}

TEST(FitTest, OnePixelFillsItsRectangleWithItsColour) {
  for (Fit fit : {Fit::kCover, Fit::kContain, Fit::kStretch}) {
    SCOPED_TRACE(int(fit));
    picture::IndexedScreen screen;
    std::string error;
    ASSERT_TRUE(picture::ConvertImage(Solid(1, 1, {40, 200, 120}), fit, 1.0f, screen, error))
        << error;
    picture::Placement placement = picture::PlaceOnScreen(1, 1, fit);
    // Square: 200 rows of 1.2 columns in the middle of the screen.
    EXPECT_EQ(placement.width, fit == Fit::kContain ? 240 : 320);
    std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
    for (int y = 0; y < picture::kScreenHeight; ++y) {
      for (int x = 0; x < picture::kScreenWidth; ++x) {
        uint8_t index = screen.indices[y * picture::kScreenWidth + x];
        bool inside = x >= placement.x && x < placement.x + placement.width;
        if (!inside) {
          ASSERT_EQ(index, 0) << x << "," << y;
          continue;
        }
        Rgb shown = Shown(palette, index);
        ASSERT_TRUE(std::abs(shown.r - 40) <= 2 && std::abs(shown.g - 200) <= 2 &&
                    std::abs(shown.b - 120) <= 2)
            << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace convert_test
