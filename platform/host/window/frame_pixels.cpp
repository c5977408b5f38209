// Converting a retrace's display to pixels through a 256-entry colour table.
#include "platform/host/window/frame_pixels.h"

// Fills the window's pixels from the emulated display, all opaque black outside graphics mode.
void DisplayToPixels(const Vga& vga, FramePixels& pixels) {
  constexpr uint32_t kOpaque = 0xFF000000u;
  if (!vga.InGraphicsMode()) {
    pixels.fill(kOpaque);
    return;
  }
  const DacColours& dac = vga.dac().Colours();
  // Widening the 256 DAC entries once per call leaves a single table lookup for each of the 64,000
  // pixels.
  uint32_t colours[kDacColours];
  for (int i = 0; i < kDacColours; ++i) {
    colours[i] = kOpaque | static_cast<uint32_t>(DacTo8Bit(dac[3 * i])) << 16 |
                 static_cast<uint32_t>(DacTo8Bit(dac[3 * i + 1])) << 8 | DacTo8Bit(dac[3 * i + 2]);
  }
  const uint8_t* screen = vga.Screen();
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[screen[i]];
}
