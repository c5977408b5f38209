// What the display shows at a retrace, as every front end takes it: the video mode, the
// 320x200 colour indices and the DAC's 256 colours; and the one way of turning that into
// colours on a host's screen.
#pragma once

#include <stdint.h>

#include <array>

#include "platform/host/machine/dac.h"
#include "platform/host/machine/vga.h"
#include "platform/screen.h"

struct DisplayedFrame {
  uint8_t mode = kModeText;
  // The framebuffer in graphics mode; all zero in text mode, whose text is not drawn.
  std::array<uint8_t, kScreenBytes> indices{};
  DacColours dac{};

  bool InGraphicsMode() const { return mode == kModeGraphics; }
  bool operator==(const DisplayedFrame&) const = default;
};

// The display as it stands now.
void TakeDisplayedFrame(const Vga& vga, DisplayedFrame& frame);

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};
using FrameColours = std::array<Rgb, kDacColours>;

// The colour each index shows: the DAC's six-bit intensities widened as round(255 * v / 63);
// every colour black in text mode, whose text goes to the terminal, not to a picture.
FrameColours DisplayedColours(const DisplayedFrame& frame);
// The same colours packed as 0xFFRRGGBB, opaque.
std::array<uint32_t, kDacColours> DisplayedArgb(const DisplayedFrame& frame);
// The frame's pixels as red, green, blue bytes, rows top first: 3 * kScreenBytes of them.
void FrameToRgb(const DisplayedFrame& frame, uint8_t* rgb);
// The frame's pixels as red, green, blue, 255 bytes, as a canvas takes them: 4 * kScreenBytes.
void FrameToRgba(const DisplayedFrame& frame, uint8_t* rgba);
// The frame's pixels as 0xFFRRGGBB: kScreenBytes of them.
void FrameToArgb(const DisplayedFrame& frame, uint32_t* pixels);
