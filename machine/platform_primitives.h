// Screen and Picture primitives of the emulated PC: plain memory operations, inlined.
#pragma once

#include <stdint.h>
#include <string.h>

#include "machine/memory.h"

namespace host_memory {

// Copies in 16-byte pieces the compiler keeps inline: a screen row is copied 200 times a
// frame, and a library call per row would cost more than the copy.
inline void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t count) {
  typedef uint8_t Piece __attribute__((vector_size(16), aligned(1)));
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    *reinterpret_cast<Piece*>(to + i) = *reinterpret_cast<const Piece*>(from + i);
  }
  for (; i < count; ++i) to[i] = from[i];
}

// Copies from Picture; a run that passes offset 65535 goes on at 0, as a 16-bit offset does.
inline void CopyFromPicture(uint8_t* to, uint16_t pictureOffset, uint16_t count) {
  uint32_t beforeWrap = 65536u - pictureOffset;
  if (count <= beforeWrap) {
    CopyBytes(to, PictureMemory + pictureOffset, count);
    return;
  }
  CopyBytes(to, PictureMemory + pictureOffset, beforeWrap);
  CopyBytes(to + beforeWrap, PictureMemory, count - beforeWrap);
}

}  // namespace host_memory

inline void FillScreen(uint16_t offset, uint16_t count, uint8_t colour) {
  memset(ScreenMemory + offset, colour, count);
}

inline void CopyPictureToScreen(uint16_t screenOffset, uint16_t pictureOffset, uint16_t count) {
  host_memory::CopyFromPicture(ScreenMemory + screenOffset, pictureOffset, count);
}

inline void CopyPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t count) {
  host_memory::CopyFromPicture(line, pictureOffset, count);
}

inline void CopyLineToScreen(uint16_t screenOffset, const uint8_t* line, uint16_t count) {
  host_memory::CopyBytes(ScreenMemory + screenOffset, line, count);
}

// ExpandPictureToLine stays out of line: it has a loop for each kind of zoom (zoom_line.cpp).
