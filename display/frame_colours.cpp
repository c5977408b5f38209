// Turning a displayed frame into colours.
#include "display/frame_colours.h"

#include <string.h>

FrameColours DisplayedColours(const DisplayedFrame& frame) {
  // The braces zero every entry, so the text-mode return below yields black without reading the
  // DAC.
  FrameColours colours{};
  if (!frame.InGraphicsMode()) return colours;
  for (int i = 0; i < kDacColours; ++i) {
    // The DAC bytes lie in threes, red, green, blue: colour 5 is read from bytes 15, 16 and 17.
    colours[i] = {picture::ExpandDac(frame.dac[3 * i]), picture::ExpandDac(frame.dac[3 * i + 1]),
                  picture::ExpandDac(frame.dac[3 * i + 2])};
  }
  return colours;
}

std::array<uint32_t, kDacColours> DisplayedArgb(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  std::array<uint32_t, kDacColours> argb;
  for (int i = 0; i < kDacColours; ++i) {
    // Red 255, green 128 and blue 0 pack to 0xFFFF8000.
    argb[i] = 0xFF000000u | uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 |
              colours[i].blue;
  }
  return argb;
}

uint32_t RgbaPixel(uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t bytes[4] = {red, green, blue, 0xFF};
  uint32_t pixel;
  // Copying the bytes, rather than shifting them, keeps red first in memory; a little-endian
  // processor then reads the pixel as 0xFFBBGGRR.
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

void FrameToRgb(const DisplayedFrame& frame, uint8_t* rgb) {
  FrameColours colours = DisplayedColours(frame);
  // One index byte per pixel, so rgb moves three bytes for each step of i.
  for (int i = 0; i < kScreenBytes; ++i, rgb += 3) {
    const Rgb& colour = colours[frame.indices[i]];
    rgb[0] = colour.red;
    rgb[1] = colour.green;
    rgb[2] = colour.blue;
  }
}

void FrameToArgb(const DisplayedFrame& frame, uint32_t* pixels) {
  // Packed once per frame, leaving a single table lookup for each pixel.
  std::array<uint32_t, kDacColours> argb = DisplayedArgb(frame);
  for (int i = 0; i < kScreenBytes; ++i) pixels[i] = argb[frame.indices[i]];
}
