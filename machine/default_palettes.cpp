// The video BIOS's standard DAC colours, built from their regular structure.
#include "machine/default_palettes.h"

namespace {

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each wheel goes blue, magenta, red, yellow, green, cyan and back, in 24 colours, between a
// low and a high intensity with three steps between them.
struct Wheel {
  uint8_t levels[5];
};
constexpr Wheel kWheels[9] = {
    {{0, 16, 31, 47, 63}}, {{31, 39, 47, 55, 63}}, {{45, 49, 54, 58, 63}},
    {{0, 7, 14, 21, 28}},  {{14, 17, 21, 24, 28}}, {{20, 22, 24, 26, 28}},
    {{0, 4, 8, 12, 16}},   {{8, 10, 12, 14, 16}},  {{11, 12, 13, 15, 16}},
};

// Level index (0 low .. 4 high) of red, green, blue for wheel position p (0..23).
void WheelLevels(int p, int rgb[3]) {
  int phase = p / 4, step = p % 4;
  // Per sixth of the wheel: which component rises (+), falls (-) or stays.
  static constexpr int kStart[6][3] = {{0, 0, 4}, {4, 0, 4}, {4, 0, 0},
                                       {4, 4, 0}, {0, 4, 0}, {0, 4, 4}};
  static constexpr int kMove[6][3] = {{1, 0, 0},  {0, 0, -1}, {0, 1, 0},
                                      {-1, 0, 0}, {0, 0, 1},  {0, -1, 0}};
  for (int c = 0; c < 3; ++c) rgb[c] = kStart[phase][c] + kMove[phase][c] * step;
}

void SetColour(DacColours& colours, int index, int r, int g, int b) {
  colours[3 * index] = static_cast<uint8_t>(r);
  colours[3 * index + 1] = static_cast<uint8_t>(g);
  colours[3 * index + 2] = static_cast<uint8_t>(b);
}

// EGA colour e (bits rgbRGB, primary in bits 2..0, secondary in 5..3) as DAC values.
void EgaColour(int e, int rgb[3]) {
  for (int c = 0; c < 3; ++c) {
    int bit = 2 - c;
    rgb[c] = 42 * ((e >> bit) & 1) + 21 * ((e >> (bit + 3)) & 1);
  }
}

DacColours BuildGraphics() {
  DacColours colours{};
  static constexpr int kTextToEga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  int rgb[3];
  for (int i = 0; i < 16; ++i) {
    EgaColour(kTextToEga[i], rgb);
    SetColour(colours, i, rgb[0], rgb[1], rgb[2]);
    SetColour(colours, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
  }
  for (int w = 0; w < 9; ++w) {
    for (int p = 0; p < 24; ++p) {
      WheelLevels(p, rgb);
      const uint8_t* level = kWheels[w].levels;
      SetColour(colours, 32 + 24 * w + p, level[rgb[0]], level[rgb[1]], level[rgb[2]]);
    }
  }
  return colours;
}

DacColours BuildText() {
  DacColours colours{};
  int rgb[3];
  for (int e = 0; e < 64; ++e) {
    EgaColour(e, rgb);
    SetColour(colours, e, rgb[0], rgb[1], rgb[2]);
  }
  return colours;
}

}  // namespace

const DacColours& DefaultGraphicsColours() {
  static const DacColours colours = BuildGraphics();
  return colours;
}

const DacColours& DefaultTextColours() {
  static const DacColours colours = BuildText();
  return colours;
}
