// Any anchor, RowSkip and way of filling the rows left out: the frame stays inside its buffers,
// copies exactly the rows due and fills the others as asked.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "draw/draw.h"
#include "machine/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Anchor anchor = data[0] & 1 ? kAnchorBottom : kAnchorTop;
  LeftOutRows leftOut = static_cast<LeftOutRows>((data[0] >> 1) % 3);
  uint16_t skip = static_cast<uint16_t>(data[1] | data[2] << 8);
  for (int r = 0; r < 200; ++r) memset(PictureMemory + 320 * r, r, 320);
  memset(ScreenMemory, 0xFF, sizeof ScreenMemory);
  DrawRowSampled(anchor, skip, leftOut);
  // Screen row y holds picture row r when the walk from the anchor reaches it, else what the
  // rows left out get: 0xFF kept, 0 cleared, or picture row y.
  uint8_t expected[200];
  for (int y = 0; y < 200; ++y) {
    expected[y] = leftOut == kRowsKept ? 0xFF : leftOut == kRowsBlack ? 0 : static_cast<uint8_t>(y);
  }
  int step = skip + 1;
  if (anchor == kAnchorTop) {
    for (int r = 0, y = 0; r < 200; r += step, ++y) expected[y] = static_cast<uint8_t>(r);
  } else {
    int r = 199, y = 199;
    do {
      expected[y--] = static_cast<uint8_t>(r);
      r -= step;
    } while (r > 0);
  }
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (ScreenMemory[y * 320 + x] != expected[y]) __builtin_trap();
    }
  }
  return 0;
}
