// Packing a frame's colours into pixels in byte order.
#include "platform/host/display/pixel_colours.h"

#include <string.h>

// Packs each colour by copying its four bytes instead of shifting, so red comes first in memory on
// every processor; (1, 2, 3) reads as 0xFF030201 on a little-endian one.
uint32_t RgbaPixel(uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t bytes[4] = {red, green, blue, 0xFF};
  uint32_t pixel;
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
