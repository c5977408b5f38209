// Colours in Oklab, a space where distance follows perceived difference, for choosing and
// refining the palette and remapping onto it. Only additions, multiplications, divisions and
// tables: WebAssembly and x86-64 give the same results to the bit.
#pragma once

#include <stdint.h>

namespace picture {

struct Oklab {
  float l = 0, a = 0, b = 0;
};

Oklab ToOklab(const uint8_t* rgb);
// The nearest 8-bit sRGB colour to a point of Oklab, each component rounded on its own.
void FromOklab(const Oklab& colour, uint8_t* rgb);

// Lightness counts 1.2 times hue and chroma in the distance (1.44 squared): the eye finds
// structure in lightness first, and on the photos measured this kept more of it (SSIM) for
// little colour error (CIEDE2000).
constexpr float kLightnessWeight = 1.44f;

inline float DistanceSquared(const Oklab& p, const Oklab& q) {
  float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return kLightnessWeight * dl * dl + da * da + db * db;
}

}  // namespace picture
