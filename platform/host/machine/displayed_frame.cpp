// Taking a retrace's display and turning it into colours.
#include "platform/host/machine/displayed_frame.h"

#include <string.h>

// Copies mode, screen and palette out of the emulated VGA, so that the conversions below work from
// the copy alone. Each conversion first builds a table of finished colours and then looks every
// pixel up in it, so DAC values are scaled once per colour, not per pixel. Outside graphics mode
// the table is all zero, which gives a black picture.
void TakeDisplayedFrame(const Vga& vga, DisplayedFrame& frame) {
  frame.mode = vga.Mode();
  if (vga.InGraphicsMode()) {
    memcpy(frame.indices.data(), vga.Screen(), kScreenBytes);
  } else {
    frame.indices.fill(0);
  }
  frame.dac = vga.dac().Colours();
}

FrameColours DisplayedColours(const DisplayedFrame& frame) {
  FrameColours colours{};
  if (!frame.InGraphicsMode()) return colours;
  for (int i = 0; i < kDacColours; ++i) {
    // The DAC holds three bytes per colour, so colour 5 comes from bytes 15, 16 and 17.
    colours[i] = {DacTo8Bit(frame.dac[3 * i]), DacTo8Bit(frame.dac[3 * i + 1]),
                  DacTo8Bit(frame.dac[3 * i + 2])};
  }
  return colours;
}

std::array<uint32_t, kDacColours> DisplayedArgb(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  std::array<uint32_t, kDacColours> argb;
  for (int i = 0; i < kDacColours; ++i) {
    // Built as a number: (1, 2, 3) gives 0xFF010203 on any processor, while its byte order in
    // memory varies, unlike FrameToRgba's.
    argb[i] = 0xFF000000u | uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 |
              colours[i].blue;
  }
  return argb;
}

void FrameToRgb(const DisplayedFrame& frame, uint8_t* rgb) {
  FrameColours colours = DisplayedColours(frame);
  for (int i = 0; i < kScreenBytes; ++i) {
    const Rgb& colour = colours[frame.indices[i]];
    rgb[3 * i] = colour.red;
    rgb[3 * i + 1] = colour.green;
    rgb[3 * i + 2] = colour.blue;
  }
}

void FrameToRgba(const DisplayedFrame& frame, uint8_t* rgba) {
  FrameColours colours = DisplayedColours(frame);
  for (int i = 0; i < kScreenBytes; ++i) {
    const Rgb& colour = colours[frame.indices[i]];
    rgba[4 * i] = colour.red;
    rgba[4 * i + 1] = colour.green;
    rgba[4 * i + 2] = colour.blue;
    rgba[4 * i + 3] = 0xFF;
  }
}

void FrameToArgb(const DisplayedFrame& frame, uint32_t* pixels) {
  std::array<uint32_t, kDacColours> argb = DisplayedArgb(frame);
  for (int i = 0; i < kScreenBytes; ++i) pixels[i] = argb[frame.indices[i]];
}
