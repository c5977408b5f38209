// Any origin, zoom and picture: the zoom view stays inside its buffers and matches its formula.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "draw/draw.h"
#include "machine/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint16_t origin = static_cast<uint16_t>(data[0] | data[1] << 8);
  uint16_t zoom = static_cast<uint16_t>(data[2] | data[3] << 8);
  size_t pictureBytes = size - 4 < sizeof PictureMemory ? size - 4 : sizeof PictureMemory;
  memcpy(PictureMemory, data + 4, pictureBytes);
  DrawZoomView(origin, zoom);
  uint16_t z = zoom == 0 ? 1 : zoom;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint16_t offset = static_cast<uint16_t>(origin + (y / z) * 320 + x / z);
      if (ScreenMemory[y * 320 + x] != PictureMemory[offset]) __builtin_trap();
    }
  }
  return 0;
}
