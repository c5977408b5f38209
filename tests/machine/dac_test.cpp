// The DAC's port protocol, its six-bit registers, display conversion and the BIOS colours.
#include "machine/dac.h"

#include <gtest/gtest.h>

#include <cmath>

#include "machine/default_palettes.h"
#include "machine/vga.h"
#include "platform/platform.h"

// Each colour takes three consecutive bytes, so colour 10 starts at entry 30. Six data writes
// after a single index write fill colours 10 and 11, which shows the index moving on by itself
// after blue.
TEST(Dac, IndexThenRedGreenBlueThenNextColour) {
  Vga vga;
  vga.OutPort(kDacIndexPort, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) vga.OutPort(kDacDataPort, v);
  const DacColours& c = vga.dac().Colours();
  EXPECT_EQ((std::array<uint8_t, 6>{c[30], c[31], c[32], c[33], c[34], c[35]}),
            (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
}

// Colour 255 starts at entry 765, so the fourth write falls on the red of colour 0. Only the low
// six bits stay: 0xFF gives 0x3F, 0x40 gives 0 and 0x81 gives 1.
TEST(Dac, WrapsFrom255To0AndKeepsSixBits) {
  Dac dac;
  dac.WriteIndex(255);
  for (uint8_t v : {0xFF, 0x40, 0x3F, 0x81}) dac.WriteData(v);
  EXPECT_EQ(dac.Colours()[765], 0x3F);
  EXPECT_EQ(dac.Colours()[766], 0x00);
  EXPECT_EQ(dac.Colours()[767], 0x3F);
  EXPECT_EQ(dac.Colours()[0], 0x01);
}

TEST(Dac, NewIndexRestartsAtRed) {
  Dac dac;
  dac.WriteIndex(1);
  dac.WriteData(7);  // red of colour 1, then a new index before green
  dac.WriteIndex(2);
  dac.WriteData(9);
  EXPECT_EQ(dac.Colours()[3], 7);
  EXPECT_EQ(dac.Colours()[4], 0);
  EXPECT_EQ(dac.Colours()[6], 9);
}

TEST(Dac, SixBitsToEightRoundToNearest) {
  struct Case {
    uint8_t in, out;
  };
  // 31 scales to 125.48 and 32 to 129.52, so these two catch rounding in the wrong direction on
  // either side of the middle.
  for (Case c :
       {Case{0, 0}, Case{1, 4}, Case{31, 125}, Case{32, 130}, Case{62, 251}, Case{63, 255}}) {
    EXPECT_EQ(picture::ExpandDac(c.in), c.out) << int(c.in);
  }
}

// Both ways for every value: round(255 v / 63) and round(63 v / 255), halves up.
TEST(Dac, RoundsEveryIntensityBothWaysToTheNearest) {
  // No tie can arise here: the ratios reduce to 85v/21 and 21v/85, whose odd denominators never
  // leave exactly a half.
  for (int v = 0; v <= picture::kDacMax; ++v) {
    EXPECT_EQ(picture::ExpandDac(uint8_t(v)), std::lround(255.0 * v / 63)) << v;
  }
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(picture::ReduceToDac(uint8_t(v)), std::lround(63.0 * v / 255)) << v;
  }
}

TEST(Vga, ModeSetClearsScreenAndLoadsItsColours) {
  Vga vga;
  vga.SetMode(kModeGraphics);
  const DacColours& g = vga.dac().Colours();
  // Blue, brown, white, the brightest grey, the first hue (blue) and the black tail.
  EXPECT_EQ((std::array<uint8_t, 3>{g[3], g[4], g[5]}), (std::array<uint8_t, 3>{0, 0, 42}));
  EXPECT_EQ((std::array<uint8_t, 3>{g[18], g[19], g[20]}), (std::array<uint8_t, 3>{42, 21, 0}));
  EXPECT_EQ((std::array<uint8_t, 3>{g[45], g[46], g[47]}), (std::array<uint8_t, 3>{63, 63, 63}));
  EXPECT_EQ(g[3 * 31], 63);
  EXPECT_EQ((std::array<uint8_t, 3>{g[96], g[97], g[98]}), (std::array<uint8_t, 3>{0, 0, 63}));
  // Colour 44, twelve places after the first hue at 32, is yellow.
  EXPECT_EQ((std::array<uint8_t, 3>{g[3 * 44], g[3 * 44 + 1], g[3 * 44 + 2]}),
            (std::array<uint8_t, 3>{63, 63, 0}));
  for (int i = 3 * 248; i < 768; ++i) EXPECT_EQ(g[i], 0);
  // ASSERT stops at the first wrong pixel instead of reporting up to 64000 of them.
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(vga.Screen()[i], 0);

  vga.SetMode(kModeText);
  EXPECT_EQ(vga.dac().Colours(), DefaultTextColours());
  EXPECT_EQ(DefaultTextColours()[3 * 63], 63);
}
