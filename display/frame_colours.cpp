// Turning a displayed frame into colours.
#include "display/frame_colours.h"

#include <string.h>

// Builds one table of widened colours per frame, then repacks it as needed: as packed numbers, as
// bytes in memory order, or as whole pictures by looking up each pixel's index. Text mode needs no
// case of its own further on, since its table is already black.
FrameColours DisplayedColours(const DisplayedFrame& frame) {
  FrameColours colours{};
  if (!frame.InGraphicsMode()) return colours;
  for (int i = 0; i < kDacColours; ++i) {
    // The DAC holds three intensities per colour, so colour 5 comes from entries 15, 16 and 17.
    colours[i] = {picture::ExpandDac(frame.dac[3 * i]), picture::ExpandDac(frame.dac[3 * i + 1]),
                  picture::ExpandDac(frame.dac[3 * i + 2])};
  }
  return colours;
}

std::array<uint32_t, kDacColours> DisplayedArgb(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  std::array<uint32_t, kDacColours> argb;
  for (int i = 0; i < kDacColours; ++i) {
    // Shifts fix the value, not the byte order: red 1, green 2, blue 3 gives 0xFF010203 on any
    // processor.
    argb[i] = 0xFF000000u | uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 |
              colours[i].blue;
  }
  return argb;
}

uint32_t RgbaPixel(uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t bytes[4] = {red, green, blue, 0xFF};
  uint32_t pixel;
  // Copying the bytes keeps red first in memory, so the number itself varies: 1, 2, 3 reads as
  // 0xFF030201 on a little-endian processor.
  memcpy(&pixel, bytes, sizeof pixel);
  return pixel;
}

PixelColours RgbaPixelColours(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  PixelColours pixels;
  for (int i = 0; i < kDacColours; ++i) {
    pixels[i] = RgbaPixel(colours[i].red, colours[i].green, colours[i].blue);
  }
  return pixels;
}

namespace {

// Red, green, blue bytes per pixel, and an opaque alpha after them when there are four.
template <int kChannels>
void PackBytes(const DisplayedFrame& frame, uint8_t* out) {
  FrameColours colours = DisplayedColours(frame);
  for (int i = 0; i < kScreenBytes; ++i, out += kChannels) {
    const Rgb& colour = colours[frame.indices[i]];
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    // Decided at compile time, so the three-channel form never writes a fourth byte, which would
    // run past its buffer at the last pixel.
    if constexpr (kChannels == 4) out[3] = 0xFF;
  }
}

}  // namespace

void FrameToRgb(const DisplayedFrame& frame, uint8_t* rgb) {
  PackBytes<3>(frame, rgb);
}

void FrameToRgba(const DisplayedFrame& frame, uint8_t* rgba) {
  PackBytes<4>(frame, rgba);
}

void FrameToArgb(const DisplayedFrame& frame, uint32_t* pixels) {
  std::array<uint32_t, kDacColours> argb = DisplayedArgb(frame);
  for (int i = 0; i < kScreenBytes; ++i) pixels[i] = argb[frame.indices[i]];
}
