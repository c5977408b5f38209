// The pictures that pass through the converter: a decoded RGBA image, and the 320×200 indexed
// screen with its 6-bit palette that the show loads.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <vector>

namespace picture {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr size_t kScreenBytes = size_t{kScreenWidth} * kScreenHeight;  // 64000
constexpr int kPaletteColours = 256;
constexpr size_t kPaletteBytes = size_t{kPaletteColours} * 3;  // 768
constexpr uint8_t kDacMax = 63;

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

// A 6-bit DAC intensity as the 8-bit intensity it shows: round(255 * v / 63).
constexpr uint8_t ExpandDac(uint8_t v) {
  return uint8_t((v * 255 + 31) / 63);
}

// An 8-bit intensity as the nearest 6-bit DAC intensity: round(63 * v / 255).
constexpr uint8_t ReduceToDac(uint8_t v) {
  return uint8_t((v * 63 + 127) / 255);
}

}  // namespace picture
