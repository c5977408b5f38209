// The zoom view: each picture row is expanded once into a line and the line is copied to every
// screen row it serves, so Screen is written top to bottom and never read.
#include "draw/draw.h"

#include "platform/platform.h"

namespace {

// Three bytes of slack take the tail of the last four-byte store.
uint8_t ZoomLine[kScreenWidth + 3];

inline void StoreFour(uint8_t* at, uint32_t pattern) { __builtin_memcpy(at, &pattern, 4); }

// Writes each picture byte zoom times; a block's four-byte stores may run past it into the next
// block, which is written after it, or into the slack.
void ExpandPictureRow(uint16_t source, uint16_t zoom) {
  for (uint16_t x = 0; x < kScreenWidth; ++source) {
    uint32_t pattern = PictureByte(source);
    pattern |= pattern << 8;
    pattern |= pattern << 16;
    uint16_t blockEnd = zoom < kScreenWidth - x ? x + zoom : kScreenWidth;
    for (uint16_t at = x; at < blockEnd; at += 4) StoreFour(ZoomLine + at, pattern);
    x = blockEnd;
  }
}

}  // namespace

void DrawZoomView(uint16_t origin, uint16_t zoom) {
  if (zoom == 0) zoom = 1;
  uint16_t source = origin;
  uint16_t screen = 0;
  for (uint16_t y = 0; y < kScreenHeight; source += kScreenWidth) {
    if (zoom == 1) {
      CopyPictureToScreen(screen, source, kScreenWidth);
      screen += kScreenWidth;
      ++y;
      continue;
    }
    ExpandPictureRow(source, zoom);
    for (uint16_t row = 0; row < zoom && y < kScreenHeight; ++row, ++y) {
      CopyLineToScreen(screen, ZoomLine, kScreenWidth);
      screen += kScreenWidth;
    }
  }
}
