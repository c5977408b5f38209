// What the display shows at a retrace, as every front end takes it: the video mode, the
// 320x200 colour indices and the DAC's 256 colours. The display library turns it into colours.
#pragma once

#include <stdint.h>

#include <array>

#include "picture/screen.h"
#include "platform/screen.h"

constexpr int kDacColours = picture::kPaletteColours;
// Red, green, blue per colour, six bits each.
using DacColours = std::array<uint8_t, 3 * kDacColours>;

struct DisplayedFrame {
  uint8_t mode = kModeText;
  // The framebuffer in graphics mode; all zero in text mode, whose text is not drawn.
  std::array<uint8_t, kScreenBytes> indices{};
  DacColours dac{};

  bool InGraphicsMode() const { return mode == kModeGraphics; }
  bool operator==(const DisplayedFrame&) const = default;
};
