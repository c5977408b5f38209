// The palette and remapping of a grey picture: the DAC has only 64 greys, but a near-grey one DAC
// step off grey in one or two components falls in luma between two of them, so a palette of 256
// holds about four times the luma levels. Their tint is slight and mixes away at a pixel's size
// (butteraugli fell on every grey photo), though CIEDE2000, pixel by pixel, counts 2 to 3 for each.
#pragma once

#include <stdint.h>

#include <vector>

#include "codecs/palette_refine.h"
#include "picture/picture.h"

namespace picture {

// True when every pixel is grey once rounded to the DAC's 6 bits.
bool IsGreyOnTheDac(const RgbaImage& picture);

// The entries of the grey ladder that some pixel shows as the palette, black first, and each pixel
// its entry of nearest luma, with the luma error diffused at the given level (0 to 1) where the
// picture is smooth. Black pixels stay black and no other pixel turns black.
void RemapOntoGreyLadder(const RgbaImage& picture, float dither, std::vector<DacRgb>& palette,
                         std::vector<uint8_t>& indices);

}  // namespace picture
