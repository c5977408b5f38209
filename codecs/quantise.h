// Reducing a picture to the show's 256 colours of 6 bits each: libimagequant's palette, refined,
// and the converter's own dithering onto it. Colour 0 is always black: the stretch effects clear
// the screen to colour 0.
#pragma once

#include <string>

#include "picture/fit.h"
#include "picture/picture.h"

namespace picture {

// libimagequant's speed, 1 (slowest, best) to 10: what the converter uses.
constexpr int kQuantiseSpeed = 4;

// Quantises the resized picture and places it on the screen at the placement's rectangle; the
// rest of the screen is colour 0. dither is the error-diffusion level, 0 (none) to 1 (full).
bool QuantiseToScreen(const RgbaImage& picture, const Placement& placement, float dither,
                      IndexedScreen& screen, std::string& error);
// The same at another libimagequant speed, for measuring.
bool QuantiseToScreen(const RgbaImage& picture, const Placement& placement, float dither, int speed,
                      IndexedScreen& screen, std::string& error);

}  // namespace picture
