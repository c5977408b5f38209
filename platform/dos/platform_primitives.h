// Screen and Picture primitives in real mode. Screen is the mode 13h framebuffer at segment
// A000h; Picture is a 64 KiB segment of its own, whose segment FS holds for the whole run
// (start-up sets it, and the compiler never touches FS). ES is borrowed for Screen inside a
// primitive and given back before the compiler's code runs again, which expects ES = DS.
// A value an asm reads after it has changed a register is an in-out operand: a plain input may
// share its register with another operand of the same value, which the string moves change.
#pragma once

#include <stdint.h>

namespace dos {

constexpr uint16_t kScreenSegment = 0xA000;

// Doublewords of a picture run that can be moved as such: none when the run wraps at the end
// of the segment, where a doubleword would straddle it; SI itself wraps as the offsets do.
inline uint16_t PictureDoublewords(uint16_t pictureOffset, uint16_t count) {
  return uint32_t{pictureOffset} + count > 65536u ? 0 : count >> 2;
}

// The offset in DS of a pointer to the program's own memory.
inline uint16_t NearOffset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace dos

inline void FillScreen(uint16_t offset, uint16_t count, uint8_t colour) {
  uint16_t doublewords = count >> 2;
  uint16_t bytes = count & 3;
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %w[segment], %%es\n\t"
      "rep stosl\n\t"
      "movw %w[bytes], %%cx\n\t"
      "rep stosb\n\t"
      "movw %%dx, %%es"
      : "+D"(offset), "+c"(doublewords), [bytes] "+r"(bytes)
      : "a"(colour * 0x01010101u), [segment] "r"(dos::kScreenSegment)
      : "dx", "memory");
}

inline void CopyPictureToScreen(uint16_t screenOffset, uint16_t pictureOffset, uint16_t count) {
  uint16_t doublewords = dos::PictureDoublewords(pictureOffset, count);
  uint16_t bytes = count - 4 * doublewords;
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %w[segment], %%es\n\t"
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %w[bytes], %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %%dx, %%es"
      : "+S"(pictureOffset), "+D"(screenOffset), "+c"(doublewords), [bytes] "+r"(bytes)
      : [segment] "r"(dos::kScreenSegment)
      : "dx", "memory");
}

inline void CopyPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t count) {
  uint16_t doublewords = dos::PictureDoublewords(pictureOffset, count);
  uint16_t bytes = count - 4 * doublewords;
  uint16_t destination = dos::NearOffset(line);
  asm volatile(
      "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
      "movw %w[bytes], %%cx\n\t"
      "rep movsb %%fs:(%%si), %%es:(%%di)"
      : "+S"(pictureOffset), "+D"(destination), "+c"(doublewords), [bytes] "+r"(bytes)
      :
      : "memory");
}

inline void CopyLineToScreen(uint16_t screenOffset, const uint8_t* line, uint16_t count) {
  uint16_t source = dos::NearOffset(line);
  uint16_t doublewords = count >> 2;
  uint16_t bytes = count & 3;
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %w[segment], %%es\n\t"
      "rep movsl\n\t"
      "movw %w[bytes], %%cx\n\t"
      "rep movsb\n\t"
      "movw %%dx, %%es"
      : "+S"(source), "+D"(screenOffset), "+c"(doublewords), [bytes] "+r"(bytes)
      : [segment] "r"(dos::kScreenSegment)
      : "dx", "memory");
}

// ExpandPictureToLine is out of line, beside the widened copies it reads (zoom_line.cpp).
