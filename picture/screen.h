// The screen and palette that the show loads and every program shows: mode 13h's 320×200
// colour indices and the DAC's 256 colours of six bits each, and how a six-bit intensity
// meets an eight-bit one. Freestanding, so that the DOS program shares it.
#pragma once

#include <stdint.h>

namespace picture {

constexpr uint16_t kScreenWidth = 320;
constexpr uint16_t kScreenHeight = 200;
constexpr uint16_t kScreenBytes = 64000;
static_assert(kScreenBytes == kScreenWidth * kScreenHeight);

constexpr uint16_t kPaletteColours = 256;
constexpr uint16_t kPaletteBytes = 3 * kPaletteColours;  // red, green, blue per colour
constexpr uint8_t kDacMax = 63;                          // the DAC keeps six bits

// Colour 0 is black in every picture the show is given: the stretch effects clear the screen
// to it, and a photo that does not fill the screen is framed by it.
constexpr uint8_t kBlackIndex = 0;

// A six-bit DAC intensity as the eight-bit intensity it shows: round(255 * v / 63). Only the
// low six bits count, as in the DAC.
constexpr uint8_t ExpandDac(uint8_t v) {
  return uint8_t((255 * (v & kDacMax) + 31) / 63);
}

// An eight-bit intensity as the nearest six-bit DAC intensity: round(63 * v / 255).
constexpr uint8_t ReduceToDac(uint8_t v) {
  return uint8_t((v * 63 + 127) / 255);
}

}  // namespace picture
