// Refining a palette by k-means in Oklab, first freely and then among the DAC's own colours, so
// that each colour is the perceptual centre of the pixels it will show.
#pragma once

#include <stdint.h>

#include <vector>

#include "codecs/oklab.h"
#include "picture/picture.h"

namespace picture {

// A DAC colour: red, green and blue of 6 bits each.
struct DacRgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Moves the palette's colours (entry 0 is black and stays so) towards the centres of the
// picture's pixels nearest each; each stays a DAC colour other than black, two alike only where
// no free colour is near.
void RefinePalette(const RgbaImage& picture, std::vector<DacRgb>& palette);

Oklab DacToOklab(const DacRgb& colour);

}  // namespace picture
