// Any anchor and RowSkip: the frame stays inside its buffers and copies exactly the rows due.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "draw/draw.h"
#include "platform/host/machine/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Anchor anchor = data[0] & 1 ? kAnchorBottom : kAnchorTop;
  uint16_t skip = static_cast<uint16_t>(data[1] | data[2] << 8);
  for (int r = 0; r < 200; ++r) memset(PictureMemory + 320 * r, r, 320);
  memset(ScreenMemory, 0xFF, sizeof ScreenMemory);
  DrawRowSampled(anchor, skip);
  // Screen row y holds picture row r when the walk from the anchor reaches it, else 0xFF.
  uint8_t expected[200];
  memset(expected, 0xFF, sizeof expected);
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
