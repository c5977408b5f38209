// Quantising to the show's palette: colour 0 is black and holds only black, the palette is in
// DAC intensities, and dithering brings the colours of areas closer to the picture's.
#include "codecs/quantise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "codecs/convert.h"
#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using picture::kScreenHeight;
using picture::kScreenWidth;

// A screen-sized picture of noise in far more than 256 colours; dark ones only where black is
// wanted.
picture::RgbaImage Noise(bool withBlack) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // No component falls below 80, about 20 of 63 in DAC steps, so outside the black columns no
  // pixel is near black.
  std::uniform_int_distribution<int> bright(80, 255);
  picture::RgbaImage image = Solid(kScreenWidth, kScreenHeight, {0, 0, 0});
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The test below checks the same 40 columns, so the two limits must change together.
      bool black = withBlack && x < 40;
      FillRect(
          image, x, y, 1, 1,
          black ? Rgb{0, 0, 0}
                : Rgb{uint8_t(bright(random)), uint8_t(bright(random)), uint8_t(bright(random))});
    }
  }
  return image;
}

TEST(QuantiseTest, ColourZeroIsBlackAndOnlyBlackUsesIt) {
  for (bool withBlack : {false, true}) {
    SCOPED_TRACE(withBlack ? "with black" : "without black");
    picture::IndexedScreen screen;
    std::string error;
    // The noise already has the screen's size, so column x of the picture can be checked as column
    // x of the screen.
    ASSERT_TRUE(
        picture::ConvertImage(Noise(withBlack), picture::Fit::kStretch, 1.0f, screen, error))
        << error;
    EXPECT_EQ(screen.palette[0], 0);
    EXPECT_EQ(screen.palette[1], 0);
    EXPECT_EQ(screen.palette[2], 0);
    for (uint8_t component : screen.palette) ASSERT_LE(component, picture::kDacMax);
    std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        uint8_t index = screen.indices[y * kScreenWidth + x];
        bool wantBlack = withBlack && x < 40;
        Rgb shown = Shown(palette, index);
        // The colour is checked here, not the index: another black palette entry would pass as
        // well.
        if (wantBlack) {
          ASSERT_TRUE(shown.r == 0 && shown.g == 0 && shown.b == 0) << x << "," << y;
        } else {
          ASSERT_NE(index, 0) << x << "," << y;
        }
      }
    }
  }
}

// The mean colour error over 8×8 blocks of a smooth two-way gradient.
double BlockError(const picture::RgbaImage& picture, const picture::IndexedScreen& screen) {
  std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
  double total = 0;
  int blocks = 0;
  for (int by = 0; by < kScreenHeight; by += 8) {
    for (int bx = 0; bx < kScreenWidth; bx += 8) {
      // Signed differences cancel within a block: one pixel 4 too bright and another 4 too dark
      // add up to no error. That is how dithering can score better though its single pixels stray
      // further.
      int sum[3] = {}, want[3] = {};
      for (int y = by; y < by + 8; ++y) {
        for (int x = bx; x < bx + 8; ++x) {
          Rgb shown = Shown(palette, screen.indices[y * kScreenWidth + x]);
          sum[0] += shown.r, sum[1] += shown.g, sum[2] += shown.b;
          for (int c = 0; c < 3; ++c) want[c] += picture.Pixel(x, y)[c];
        }
      }
      // Dividing by the 64 pixels gives a mean per channel, and the three channels are added: sums
      // of 6528 against 6400 in one channel count 2.0.
      for (int c = 0; c < 3; ++c) total += std::abs(sum[c] - want[c]) / 64.0;
      ++blocks;
    }
  }
  return total / blocks;
}

TEST(QuantiseTest, DitheringBringsAreasCloserToThePicture) {
  picture::RgbaImage gradient = Solid(kScreenWidth, kScreenHeight, {0, 0, 0});
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Red runs from 0 at x = 0 to 255 at x = 319, green likewise down to y = 199; column 160
      // gets 160 * 255 / 319 = 127.
      FillRect(gradient, x, y, 1, 1, {uint8_t(x * 255 / 319), uint8_t(y * 255 / 199), 96});
    }
  }
  picture::IndexedScreen plain, dithered;
  std::string error;
  ASSERT_TRUE(picture::ConvertImage(gradient, picture::Fit::kStretch, 0.0f, plain, error));
  ASSERT_TRUE(picture::ConvertImage(gradient, picture::Fit::kStretch, 1.0f, dithered, error));
  double plainError = BlockError(gradient, plain), ditheredError = BlockError(gradient, dithered);
  // Dithering has to cut the error by more than a quarter: from 4.0 to below 3.0, for example.
  EXPECT_LT(ditheredError, plainError * 0.75) << plainError << " " << ditheredError;
}

// Luma in 8-bit intensities, as SSIM measures it.
double Luma(Rgb c) {
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}
double Luma(const uint8_t* rgb) {
  return Luma(Rgb{rgb[0], rgb[1], rgb[2]});
}

// A grey picture, as a grey photo is: undithered each pixel shows its own luma to within a
// quarter of a DAC step and a little (the widest rung of the ladder is 0.40 of a step, 1.6
// intensities), where its own rounded grey is up to half a step (2 intensities) off; every colour
// of the palette is within a DAC step of grey at every level.
TEST(QuantiseTest, AGreyPictureShowsItsLumaBetweenTheDacGreys) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> grain(-6, 6);
  picture::RgbaImage image = Solid(kScreenWidth, kScreenHeight, {0, 0, 0});
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t grey = uint8_t(std::clamp(x * 255 / 319 + grain(random), 0, 255));
      FillRect(image, x, y, 1, 1, {grey, grey, grey});
    }
  }
  for (float dither : {0.0f, picture::kDefaultDither, 1.0f}) {
    SCOPED_TRACE(dither);
    picture::IndexedScreen screen;
    std::string error;
    ASSERT_TRUE(picture::ConvertImage(image, picture::Fit::kStretch, dither, screen, error));
    std::vector<uint8_t> palette(screen.palette.begin(), screen.palette.end());
    for (size_t i = 0; i < picture::kPaletteColours; ++i) {
      const uint8_t* c = &screen.palette[i * 3];
      ASSERT_LE(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}), 1) << i;
    }
    if (dither > 0) continue;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t* given = image.Pixel(x, y);
        if (picture::ReduceToDac(given[0]) == 0) continue;
        Rgb shown = Shown(palette, screen.indices[y * kScreenWidth + x]);
        ASSERT_LE(std::abs(Luma(shown) - Luma(given)), 0.85) << x << "," << y;
      }
    }
  }
}

// A picture of few colours (no more than the palette holds once rounded to the DAC), whose left
// half is a slow ramp up from black, where rounding leaves bands, and whose right half is a fine
// checked texture, where no band shows: at the default level the ramp is dithered and the texture
// is not, and only pixels that round to black are. Red is measured.
TEST(QuantiseTest, AFewColouredPictureIsDitheredInItsGradientsAndNotInItsTexture) {
  picture::RgbaImage image = Solid(kScreenWidth, kScreenHeight, {0, 0, 0});
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      int grey = x < kScreenWidth / 2 ? 1 + x / 4 : ((x + y) % 2 ? 100 : 140) + (x * 7 + y * 3) % 5;
      FillRect(image, x, y, 1, 1, {uint8_t(grey), uint8_t(grey * 3 / 4), uint8_t(grey / 2)});
    }
  }
  picture::IndexedScreen plain, dithered;
  std::string error;
  ASSERT_TRUE(picture::ConvertImage(image, picture::Fit::kStretch, 0.0f, plain, error));
  ASSERT_TRUE(picture::ConvertImage(image, picture::Fit::kStretch, picture::kDefaultDither,
                                    dithered, error));
  // The texture's first columns may take the ramp's last carried error.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t own = picture::ReduceToDac(image.Pixel(x, y)[0]);
      uint8_t shown = dithered.palette[dithered.indices[y * kScreenWidth + x] * 3];
      ASSERT_EQ(shown == 0, own == 0) << x << "," << y;
      if (x >= kScreenWidth / 2 + 2) {
        ASSERT_EQ(shown, own) << x << "," << y;
      }
    }
  }
  // Only the ramp is measured, the texture blacked out in both.
  picture::RgbaImage rampOnly = image;
  FillRect(rampOnly, kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight, {0, 0, 0});
  auto rampError = [&](picture::IndexedScreen screen) {
    for (int y = 0; y < kScreenHeight; ++y) {
      std::fill_n(&screen.indices[y * kScreenWidth + kScreenWidth / 2], kScreenWidth / 2, 0);
    }
    return BlockError(rampOnly, screen);
  };
  double plainError = rampError(plain), ditheredError = rampError(dithered);
  EXPECT_LT(ditheredError, plainError * 0.75) << plainError << " " << ditheredError;
}

TEST(QuantiseTest, AnAllBlackPictureIsAllColourZeroAtEveryLevel) {
  for (float dither : {0.0f, 0.35f, 1.0f}) {
    SCOPED_TRACE(dither);
    picture::IndexedScreen screen;
    std::string error;
    ASSERT_TRUE(picture::ConvertImage(Solid(64, 48, {0, 0, 0}), picture::Fit::kContain, dither,
                                      screen, error))
        << error;
    for (uint8_t index : screen.indices) ASSERT_EQ(index, picture::kBlackIndex);
    for (uint8_t component : screen.palette) ASSERT_EQ(component, 0);
  }
}

}  // namespace
}  // namespace convert_test
