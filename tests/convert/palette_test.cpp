// The palette's colour space, its search and its refinement: Oklab goes back to the colour it
// came from, the nearest colour is the one a full search finds, and k-means moves each colour to
// the centre of its pixels while keeping black first and alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "codecs/oklab.h"
#include "codecs/palette_refine.h"
#include "codecs/palette_remap.h"
#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using picture::DacRgb;
using picture::Oklab;

TEST(PaletteTest, OklabGoesBackToTheColourItCameFrom) {
  Oklab white = picture::ToOklab(std::array<uint8_t, 3>{255, 255, 255}.data());
  EXPECT_NEAR(white.l, 1.0f, 1e-3f);
  EXPECT_NEAR(white.a, 0.0f, 1e-3f);
  EXPECT_NEAR(white.b, 0.0f, 1e-3f);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> component(0, 255);
  for (int i = 0; i < 4096; ++i) {
    // Every grey first, then colours at random.
    uint8_t rgb[3] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    if (i > 255) {
      for (uint8_t& c : rgb) c = uint8_t(component(random));
    }
    uint8_t back[3];
    picture::FromOklab(picture::ToOklab(rgb), back);
    ASSERT_TRUE(back[0] == rgb[0] && back[1] == rgb[1] && back[2] == rgb[2])
        << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]) << " came back as "
        << int(back[0]) << "," << int(back[1]) << "," << int(back[2]);
  }
}

// A palette of random colours, or of many alike in lightness (where the search by lightness
// has the most to look through), or of one colour besides black.
TEST(PaletteTest, TheNearestColourIsTheOneAFullSearchFinds) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> component(0, 255);
  auto colour = [&] {
    uint8_t rgb[3] = {uint8_t(component(random)), uint8_t(component(random)),
                      uint8_t(component(random))};
    return picture::ToOklab(rgb);
  };
  for (size_t size : {2u, 17u, 256u}) {
    for (bool sameLightness : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (sameLightness ? " alike in lightness" : ""));
      std::vector<Oklab> palette = {Oklab{}};
      while (palette.size() < size) {
        Oklab c = colour();
        if (sameLightness) c.l = 0.6f + float(palette.size() % 3) * 1e-3f;
        palette.push_back(c);
      }
      picture::NearestColour nearest(palette);
      for (int i = 0; i < 2000; ++i) {
        Oklab want = colour();
        int found = nearest.Find(want);
        ASSERT_GT(found, 0);  // black is only for black pixels
        for (size_t k = 1; k < palette.size(); ++k) {
          ASSERT_LE(picture::DistanceSquared(want, palette[size_t(found)]),
                    picture::DistanceSquared(want, palette[k]))
              << "entry " << k << " is nearer than " << found;
        }
      }
    }
  }
}

// Four clusters of colours with grain beside a black band, and a palette whose colours are each
// well off one cluster: refined, each is the DAC colour of its cluster's centre.
TEST(PaletteTest, RefiningMovesEachColourToTheCentreOfItsPixelsAndKeepsBlackAlone) {
  std::mt19937 random(2);
  std::uniform_int_distribution<int> grain(-12, 12);
  const Rgb centres[] = {{200, 40, 40}, {30, 160, 60}, {40, 60, 220}, {230, 220, 120}};
  picture::RgbaImage image = Solid(160, 100, {0, 0, 0});
  for (int y = 0; y < 100; ++y) {
    for (int x = 10; x < 160; ++x) {
      Rgb c = centres[(x / 40 + y / 50) % 4];
      auto near = [&](uint8_t v) { return uint8_t(std::clamp(v + grain(random), 0, 255)); };
      FillRect(image, x, y, 1, 1, {near(c.r), near(c.g), near(c.b)});
    }
  }
  std::vector<DacRgb> palette = {{0, 0, 0}, {56, 16, 4}, {2, 46, 20}, {16, 8, 60}, {63, 63, 20}};
  picture::RefinePalette(image, palette);
  ASSERT_EQ(palette.size(), 5u);
  EXPECT_TRUE(palette[0].r == 0 && palette[0].g == 0 && palette[0].b == 0);
  for (size_t k = 1; k < palette.size(); ++k) {
    const Rgb& want = centres[k - 1];
    const DacRgb& got = palette[k];
    EXPECT_LE(std::abs(got.r - picture::ReduceToDac(want.r)), 1) << "entry " << k;
    EXPECT_LE(std::abs(got.g - picture::ReduceToDac(want.g)), 1) << "entry " << k;
    EXPECT_LE(std::abs(got.b - picture::ReduceToDac(want.b)), 1) << "entry " << k;
  }
}

}  // namespace
}  // namespace convert_test
