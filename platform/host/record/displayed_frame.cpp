// Turning a retrace's display into pixels.
#include "platform/host/record/displayed_frame.h"

#include <stddef.h>

#include <array>

namespace {
// Supplies a retrace's colour indices, with a shared all-zero screen outside graphics mode, and
// converts indices to RGB.
const std::array<uint8_t, kFramePixels> kBlankScreen{};
}

const uint8_t* DisplayedIndices(const Vga& vga) {
  return vga.InGraphicsMode() ? vga.Screen() : kBlankScreen.data();
}

void IndicesToRgb(const uint8_t* indices, const uint8_t* dac, uint8_t* rgb) {
  std::array<uint8_t, 768> colours;
  // Converting the 256 colours once up front leaves only table lookups per pixel; index 5 reads
  // bytes 15 to 17.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = DacTo8Bit(dac[i]);
  for (int i = 0; i < kFramePixels; ++i) {
    const uint8_t* colour = &colours[3 * indices[i]];
    rgb[3 * i] = colour[0];
    rgb[3 * i + 1] = colour[1];
    rgb[3 * i + 2] = colour[2];
  }
}
