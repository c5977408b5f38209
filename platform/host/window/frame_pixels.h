// The emulated display as 32-bit pixels for the window: each screen byte looked up in the DAC,
// six-bit intensities widened as round(255 * v / 63). Text mode shows black: the show's text
// goes to the terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>

#include "platform/host/vga.h"

using FramePixels = std::array<uint32_t, 320 * 200>;  // 0xAARRGGBB, opaque, rows top first

void DisplayToPixels(const Vga& vga, FramePixels& pixels);
