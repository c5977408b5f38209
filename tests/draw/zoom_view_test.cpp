// The zoom view against its formula: Screen[y*320 + x] = Picture[origin + (y/zoom)*320 + x/zoom],
// offsets wrapping at 16 bits.
#include <gtest/gtest.h>

#include <cstring>

#include "draw/draw.h"
#include "machine/memory.h"
#include "tests/support/temp_folder.h"

namespace {

void FillPicture(uint32_t seed) {
  std::vector<uint8_t> bytes = RandomBytes(65536, seed);
  memcpy(PictureMemory, bytes.data(), 65536);
}

// The first screen offset that differs from the formula, or -1.
int FirstWrongPixel(uint16_t origin, uint16_t zoom) {
  uint16_t z = zoom == 0 ? 1 : zoom;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint16_t offset = static_cast<uint16_t>(origin + (y / z) * 320 + x / z);
      if (ScreenMemory[y * 320 + x] != PictureMemory[offset]) return y * 320 + x;
    }
  }
  return -1;
}

}  // namespace

TEST(ZoomView, MatchesTheFormulaForEveryZoomAndOrigin) {
  FillPicture(11);
  // 7 divides neither 320 nor 200; 51 and 64 cut the last blocks; 0 draws as 1; the last
  // origins wrap past offset 65535.
  const uint16_t zooms[] = {1, 2, 3, 4, 5, 7, 8, 51, 64, 0, 199, 320, 65535};
  const uint16_t origins[] = {0, 32160, 100, 63999, 65535, 65000};
  for (uint16_t zoom : zooms) {
    for (uint16_t origin : origins) {
      memset(ScreenMemory, 0xEE, sizeof ScreenMemory);  // whatever was there is overwritten
      DrawZoomView(origin, zoom);
      EXPECT_EQ(FirstWrongPixel(origin, zoom), -1) << "zoom " << zoom << " origin " << origin;
    }
  }
}

TEST(ZoomView, CutBlocksAtTheRightAndBottomEdges) {
  FillPicture(12);
  DrawZoomView(32160, 51);
  // Seven picture columns, the seventh 14 pixels wide; four rows, the fourth 47 high.
  EXPECT_EQ(ScreenMemory[306], PictureMemory[32166]);
  EXPECT_EQ(ScreenMemory[305], PictureMemory[32165]);
  EXPECT_EQ(ScreenMemory[199 * 320], PictureMemory[32160 + 3 * 320]);
  EXPECT_EQ(ScreenMemory[152 * 320], PictureMemory[32160 + 2 * 320]);
  EXPECT_EQ(ScreenMemory[153 * 320], PictureMemory[32160 + 3 * 320]);
}
