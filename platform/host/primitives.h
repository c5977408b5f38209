// Screen and Picture primitives of the emulated PC: plain memory operations, inlined.
#pragma once

#include <stdint.h>
#include <string.h>

#include "platform/host/memory.h"

inline uint8_t PictureByte(uint16_t offset) { return PictureMemory[offset]; }

inline void FillScreen(uint16_t offset, uint16_t count, uint8_t colour) {
  memset(ScreenMemory + offset, colour, count);
}

inline void CopyPictureToScreen(uint16_t screenOffset, uint16_t pictureOffset, uint16_t count) {
  // A run that passes offset 65535 goes on at 0, as a 16-bit offset does.
  uint32_t beforeWrap = 65536u - pictureOffset;
  uint32_t first = count < beforeWrap ? count : beforeWrap;
  memcpy(ScreenMemory + screenOffset, PictureMemory + pictureOffset, first);
  memcpy(ScreenMemory + screenOffset + first, PictureMemory, count - first);
}

inline void CopyLineToScreen(uint16_t screenOffset, const uint8_t* line, uint16_t count) {
  memcpy(ScreenMemory + screenOffset, line, count);
}
