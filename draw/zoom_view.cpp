// The zoom view: each picture row is expanded once into a line and the line is copied to every
// screen row it serves, so Screen is written top to bottom and never read.
#include "draw/draw.h"

#include "platform/platform.h"

namespace {

// The picture pixels of one view row, and the screen line made of them. Both have slack for
// the stores that run past column 320: the zoom-3 pairs read one pixel and write six bytes
// past the end.
uint8_t PictureRow[kScreenWidth + 1];
uint8_t ZoomLine[kScreenWidth + 6];

inline void StoreFour(uint8_t* at, uint32_t pattern) { __builtin_memcpy(at, &pattern, 4); }
inline void StoreEight(uint8_t* at, uint64_t pattern) { __builtin_memcpy(at, &pattern, 8); }

// Zoom 2, the camera path's zoom: a plain loop the compiler turns into byte interleaving.
void ExpandByTwo() {
  for (uint16_t i = 0; i < kScreenWidth / 2; ++i) {
    ZoomLine[2 * i] = PictureRow[i];
    ZoomLine[2 * i + 1] = PictureRow[i];
  }
}

// Any zoom of at least 2: each block is written in four-byte stores, the last of which may run
// past the block into the next one (written after it) or into the slack. The blocks are those
// that begin left of column 320; the last of them may be cut there.
void ExpandBlocks(unsigned zoom, unsigned pixels) {
  if (zoom == 3) {
    // Two blocks in one eight-byte store; 107 pixels make 54 pairs, the last one past column
    // 320 (the eighth byte of each store is overwritten by the next, or lands in the slack).
    for (unsigned pixel = 0; pixel < pixels; pixel += 2) {
      uint64_t left = PictureRow[pixel] * 0x010101u;
      uint64_t right = PictureRow[pixel + 1] * 0x010101u;
      StoreEight(ZoomLine + 3 * pixel, left | right << 24);
    }
    return;
  }
  if (zoom <= 4) {
    for (unsigned pixel = 0; pixel < pixels; ++pixel) {
      StoreFour(ZoomLine + pixel * zoom, PictureRow[pixel] * 0x01010101u);
    }
    return;
  }
  for (unsigned pixel = 0, x = 0; pixel < pixels; ++pixel, x += zoom) {
    uint32_t pattern = PictureRow[pixel] * 0x01010101u;
    unsigned blockEnd = zoom < kScreenWidth - x ? x + zoom : kScreenWidth;
    for (unsigned at = x; at < blockEnd; at += 4) StoreFour(ZoomLine + at, pattern);
  }
}

void ExpandPictureRow(uint16_t source, uint16_t zoom) {
  uint16_t pixels = zoom < kScreenWidth ? (kScreenWidth + zoom - 1) / zoom : 1;
  CopyPictureToLine(PictureRow, source, pixels);
  if (zoom == 2) {
    ExpandByTwo();
  } else {
    ExpandBlocks(zoom, pixels);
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
