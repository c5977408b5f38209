// Remapping a picture of many colours onto a settled palette in Oklab, with error diffusion
// that spends its noise where texture masks it.
#pragma once

#include <stdint.h>

#include <vector>

#include "codecs/oklab.h"
#include "picture/picture.h"

namespace picture {

// Searches a palette for the colour nearest a point of Oklab. Entry 0 (black) is left out of
// the search: only black pixels are shown in it.
class NearestColour {
 public:
  explicit NearestColour(const std::vector<Oklab>& palette);
  int Find(const Oklab& colour) const;

 private:
  std::vector<Oklab> sorted_;  // by lightness
  std::vector<int> entry_;
};

// The 3×3 neighbourhood's range of lightness around each pixel: how much texture masks noise
// and error there.
std::vector<float> LocalContrast(const std::vector<Oklab>& lab, int width, int height);

// Each pixel's palette index, the error diffused at the given level, 0 (none) to 1. palette[0]
// is black, and only black pixels take it.
void RemapOntoPalette(const RgbaImage& picture, const std::vector<Oklab>& palette, float dither,
                      std::vector<uint8_t>& indices);

}  // namespace picture
