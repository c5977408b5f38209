// The zoom view's screen line on the emulated PC: a picture row read once into a buffer, then
// expanded in wide stores into the line's slack.
#include "platform/platform.h"

namespace {

// The picture pixels of one view row, with one pixel of slack: the zoom-3 pairs read one past
// the row's last pixel (into a byte that only reaches the line's slack).
uint8_t PictureRow[kScreenWidth + 1];

inline void StoreFour(uint8_t* at, uint32_t pattern) {
  __builtin_memcpy(at, &pattern, 4);
}
inline void StoreEight(uint8_t* at, uint64_t pattern) {
  __builtin_memcpy(at, &pattern, 8);
}

// Zoom 2, the camera path's zoom: a plain loop the compiler turns into byte interleaving.
void ExpandByTwo(uint8_t* line) {
  for (uint16_t i = 0; i < kScreenWidth / 2; ++i) {
    line[2 * i] = PictureRow[i];
    line[2 * i + 1] = PictureRow[i];
  }
}

// Any zoom of at least 3: each block is written in four-byte stores, the last of which may run
// past the block into the next one (written after it) or into the slack. The blocks are those
// that begin left of column 320; the last of them may be cut there.
void ExpandBlocks(uint8_t* line, unsigned zoom, unsigned pixels) {
  if (zoom == 3) {
    // Two blocks in one eight-byte store; 107 pixels make 54 pairs, the last one past column
    // 320 (the eighth byte of each store is overwritten by the next, or lands in the slack).
    for (unsigned pixel = 0; pixel < pixels; pixel += 2) {
      uint64_t left = PictureRow[pixel] * 0x010101u;
      uint64_t right = PictureRow[pixel + 1] * 0x010101u;
      StoreEight(line + 3 * pixel, left | right << 24);
    }
    return;
  }
  if (zoom <= 4) {
    for (unsigned pixel = 0; pixel < pixels; ++pixel) {
      StoreFour(line + pixel * zoom, PictureRow[pixel] * 0x01010101u);
    }
    return;
  }
  for (unsigned pixel = 0, x = 0; pixel < pixels; ++pixel, x += zoom) {
    uint32_t pattern = PictureRow[pixel] * 0x01010101u;
    unsigned blockEnd = zoom < kScreenWidth - x ? x + zoom : kScreenWidth;
    for (unsigned at = x; at < blockEnd; at += 4) StoreFour(line + at, pattern);
  }
}

}  // namespace

void ExpandPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t zoom) {
  uint16_t pixels = zoom < kScreenWidth ? (kScreenWidth + zoom - 1) / zoom : 1;
  CopyPictureToLine(PictureRow, pictureOffset, pixels);
  if (zoom == 2) {
    ExpandByTwo(line);
  } else {
    ExpandBlocks(line, zoom, pixels);
  }
}
