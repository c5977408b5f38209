// How strongly the converter's own error diffusion works at a pixel: in full where the picture is
// smooth, where rounding to the DAC leaves bands, and not at all in texture, where none show.
#pragma once

#include <stdint.h>

#include "picture/screen.h"

namespace picture {

// The 3×3 neighbourhood's range (in 8-bit intensities) up to which the full strength applies,
// and from which none does: a smooth gradient steps by about a DAC step (4) across it, texture
// by several.
constexpr int kSmoothRange = 2;
constexpr int kTextureRange = 12;

// The strength at a neighbourhood's range, for the full strength level (in any unit).
constexpr int DitherStrength(int range, int level) {
  if (range <= kSmoothRange) return level;
  if (range >= kTextureRange) return 0;
  return level * (kTextureRange - range) / (kTextureRange - kSmoothRange);
}

// True for a pixel that the DAC shows black, which the dithers leave black.
constexpr bool IsBlackOnTheDac(const uint8_t* rgb) {
  return ReduceToDac(rgb[0]) == 0 && ReduceToDac(rgb[1]) == 0 && ReduceToDac(rgb[2]) == 0;
}

}  // namespace picture
