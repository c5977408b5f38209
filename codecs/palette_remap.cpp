// Floyd–Steinberg error diffusion in Oklab, in serpentine order. Its strength is full where the
// picture is smooth, where the bands of a palette of 256 colours would show, and halves in
// texture, which hides the bands but not the noise; hue and chroma carry (1 + 3 × level) / 4 of
// their error, less than lightness, so that a dark or muted area is not speckled with other hues
// and the noise of carried hue does not blur the lightness of a smooth gradient (SSIM on the
// colour chart 0.8436 with a half, 0.8475 with a quarter).
#include "codecs/palette_remap.h"

#include <algorithm>
#include <cmath>

#include "codecs/dither_strength.h"

namespace picture {

namespace {

// Lightness contrast (the 3×3 neighbourhood's range) up to which the full strength applies and
// from which only kTextureStrength does.
constexpr float kSmoothContrast = 0.017f;
constexpr float kTextureContrast = 0.083f;
constexpr float kTextureStrength = 0.5f;
constexpr float kChromaShare = 0.25f;
// The largest error carried on from one pixel: a colour far from every entry of the palette
// does not flood its neighbours.
constexpr float kErrorLimit = 0.08f;

float Strength(float contrast) {
  float t =
      std::clamp((contrast - kSmoothContrast) / (kTextureContrast - kSmoothContrast), 0.0f, 1.0f);
  return 1 + (kTextureStrength - 1) * t;
}

Oklab Scaled(const Oklab& error, float lightness, float chroma) {
  Oklab scaled{error.l * lightness, error.a * chroma, error.b * chroma};
  float size = std::sqrt(DistanceSquared(scaled, Oklab{}));
  if (size <= kErrorLimit) return scaled;
  float shrink = kErrorLimit / size;
  return {scaled.l * shrink, scaled.a * shrink, scaled.b * shrink};
}

void Add(Oklab& to, const Oklab& error, float share) {
  to.l += error.l * share, to.a += error.a * share, to.b += error.b * share;
}

}  // namespace

std::vector<float> LocalContrast(const std::vector<Oklab>& lab, int width, int height) {
  std::vector<float> contrast(lab.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float low = 2, high = -1;
      for (int dy = -1; dy <= 1; ++dy) {
        int ny = std::clamp(y + dy, 0, height - 1);
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = std::clamp(x + dx, 0, width - 1);
          float l = lab[size_t(ny) * size_t(width) + size_t(nx)].l;
          low = std::min(low, l), high = std::max(high, l);
        }
      }
      contrast[size_t(y) * size_t(width) + size_t(x)] = high - low;
    }
  }
  return contrast;
}

NearestColour::NearestColour(const std::vector<Oklab>& palette) {
  for (size_t i = 1; i < palette.size(); ++i) entry_.push_back(int(i));
  std::stable_sort(entry_.begin(), entry_.end(),
                   [&](int p, int q) { return palette[size_t(p)].l < palette[size_t(q)].l; });
  for (int i : entry_) sorted_.push_back(palette[size_t(i)]);
}

int NearestColour::Find(const Oklab& colour) const {
  if (sorted_.empty()) return 0;
  size_t start = size_t(std::lower_bound(sorted_.begin(), sorted_.end(), colour.l,
                                         [](const Oklab& p, float l) { return p.l < l; }) -
                        sorted_.begin());
  size_t best = std::min(start, sorted_.size() - 1);
  float bestDistance = DistanceSquared(colour, sorted_[best]);
  // Outwards in lightness from the colour's own, until lightness alone is further than the best.
  for (size_t i = start; i < sorted_.size(); ++i) {
    float dl = sorted_[i].l - colour.l;
    if (kLightnessWeight * dl * dl >= bestDistance) break;
    float d = DistanceSquared(colour, sorted_[i]);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  for (size_t i = start; i-- > 0;) {
    float dl = colour.l - sorted_[i].l;
    if (kLightnessWeight * dl * dl >= bestDistance) break;
    float d = DistanceSquared(colour, sorted_[i]);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return entry_[best];
}

void RemapOntoPalette(const RgbaImage& picture, const std::vector<Oklab>& palette, float dither,
                      std::vector<uint8_t>& indices) {
  const int width = picture.width, height = picture.height;
  size_t count = size_t(width) * size_t(height);
  std::vector<Oklab> lab(count);
  for (size_t i = 0; i < count; ++i) lab[i] = ToOklab(&picture.pixels[i * 4]);
  std::vector<float> contrast = LocalContrast(lab, width, height);
  NearestColour nearest(palette);
  dither = std::clamp(dither, 0.0f, 1.0f);
  indices.assign(count, kBlackIndex);
  // Two rows of carried error, each with a column to spare either side.
  std::vector<Oklab> here(size_t(width) + 2), next(size_t(width) + 2);
  for (int y = 0; y < height; ++y) {
    std::fill(next.begin(), next.end(), Oklab{});
    bool back = y % 2 == 1;
    int ahead = back ? -1 : 1;
    for (int step = 0; step < width; ++step) {
      int x = back ? width - 1 - step : step;
      size_t i = size_t(y) * size_t(width) + size_t(x);
      if (IsBlackOnTheDac(&picture.pixels[i * 4])) continue;
      const Oklab& carried = here[size_t(x) + 1];
      Oklab want{lab[i].l + carried.l, lab[i].a + carried.a, lab[i].b + carried.b};
      int chosen = nearest.Find(want);
      indices[i] = uint8_t(chosen);
      const Oklab& shown = palette[size_t(chosen)];
      float strength = dither * Strength(contrast[i]);
      Oklab error = Scaled({want.l - shown.l, want.a - shown.a, want.b - shown.b}, strength,
                           strength * (kChromaShare + (1 - kChromaShare) * dither));
      Add(here[size_t(x + ahead) + 1], error, 7.0f / 16);
      Add(next[size_t(x - ahead) + 1], error, 3.0f / 16);
      Add(next[size_t(x) + 1], error, 5.0f / 16);
      Add(next[size_t(x + ahead) + 1], error, 1.0f / 16);
    }
    std::swap(here, next);
  }
}

}  // namespace picture
