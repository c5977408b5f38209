// The colours of a displayed frame: the DAC's six-bit intensities widened to eight bits, black in
// text mode, as colour tables, packed pixels and whole 320x200 pictures.
#pragma once

#include <stdint.h>

#include <array>

#include "display/frame_painter.h"
#include "frame/displayed_frame.h"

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
// Each colour as red, green, blue and 255 bytes in memory order, as a canvas's ImageData, a PNG
// writer and ffmpeg's rgba take them, whatever the processor's byte order.
PixelColours RgbaPixelColours(const DisplayedFrame& frame);
// Red, green, blue and 255 in that order in memory, as one pixel.
uint32_t RgbaPixel(uint8_t red, uint8_t green, uint8_t blue);

// The frame's pixels as red, green, blue bytes, rows top first: 3 * kScreenBytes of them.
void FrameToRgb(const DisplayedFrame& frame, uint8_t* rgb);
// The frame's pixels as 0xFFRRGGBB: kScreenBytes of them.
void FrameToArgb(const DisplayedFrame& frame, uint32_t* pixels);
