// Error diffusion onto a picture's own DAC colours, for a picture that has no more of them than
// the palette holds (a grey photo): it hides the bands that rounding to 6 bits leaves in smooth
// gradients and leaves texture, where no band shows, each pixel's own rounded colour.
#pragma once

#include <stdint.h>

#include <vector>

#include "picture/picture.h"

namespace picture {

// A colour as the DAC shows it, 6 bits a component, as one 18-bit number.
constexpr uint32_t kDacColours = 1u << 18;
uint32_t DacColour(const uint8_t* pixel);

// Rewrites indices (each pixel's own rounded colour, from entry: DAC colour to palette index, -1
// where the palette lacks it) with the error diffused at the given level, 0 to 1. Black pixels
// stay black and no other pixel turns black.
void DitherOntoOwnColours(const RgbaImage& picture, const std::vector<int16_t>& entry, float dither,
                          std::vector<uint8_t>& indices);

}  // namespace picture
