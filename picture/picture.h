// The pictures that pass through the converter: a decoded RGBA image, and the 320×200 indexed
// screen with its 6-bit palette that the show loads.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <vector>

#include "picture/screen.h"

namespace picture {

// Red, green, blue, alpha bytes per pixel, rows top first, no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  uint8_t* Pixel(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
};

// What KORVELIN.BIN and KORVELIN.PAL hold: colour indices, and red, green, blue triples 0..63.
struct IndexedScreen {
  std::array<uint8_t, kScreenBytes> indices{};
  std::array<uint8_t, kPaletteBytes> palette{};
};

}  // namespace picture
