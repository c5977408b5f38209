// Lloyd's k-means over the picture's distinct colours, weighted by how many pixels have each:
// rounds with free centres seeded by the given palette until they settle, then rounds in which each
// centre is the DAC colour, among those around it, nearest the mean of its pixels.
#include "codecs/palette_refine.h"

#include <algorithm>
#include <utility>

#include "codecs/palette_remap.h"

namespace picture {

namespace {

// Rounds of k-means with free centres, at most, ended early once no centre moves by more than
// 0.003 (a DAC step is about 0.01); then rounds among DAC colours. Up to 16 rounds gained 0.04
// butteraugli on the mean over 4 rounds, for a few milliseconds.
constexpr int kFreeRounds = 16;
constexpr float kSettled = 1e-5f;  // squared
constexpr int kDacRounds = 2;
// A pixel's weight is 1 / (1 + kMasking × its lightness contrast): texture hides the error of a
// coarse palette, so the smooth areas, where bands would show, draw more of the colours.
constexpr float kMasking = 12;

struct Weighted {
  Oklab colour;
  double weight;
};

// The picture's distinct colours other than those the DAC shows as black, with their counts.
std::vector<Weighted> DistinctColours(const RgbaImage& picture) {
  size_t count = picture.pixels.size() / 4;
  std::vector<Oklab> lab(count);
  for (size_t i = 0; i < count; ++i) lab[i] = ToOklab(&picture.pixels[i * 4]);
  std::vector<float> contrast = LocalContrast(lab, picture.width, picture.height);
  std::vector<std::pair<uint32_t, float>> packed;
  packed.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &picture.pixels[i * 4];
    if (ReduceToDac(p[0]) == 0 && ReduceToDac(p[1]) == 0 && ReduceToDac(p[2]) == 0) continue;
    packed.push_back(
        {uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], 1 / (1 + kMasking * contrast[i])});
  }
  std::sort(packed.begin(), packed.end());
  std::vector<Weighted> colours;
  for (size_t i = 0; i < packed.size();) {
    size_t j = i;
    double weight = 0;
    for (; j < packed.size() && packed[j].first == packed[i].first; ++j) weight += packed[j].second;
    uint32_t c = packed[i].first;
    uint8_t rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
    colours.push_back({ToOklab(rgb), weight});
    i = j;
  }
  return colours;
}

// The weighted mean of the colours nearest each palette entry; an entry nearest none keeps its
// place and reports a weight of 0.
std::vector<Weighted> Means(const std::vector<Weighted>& colours,
                            const std::vector<Oklab>& centres) {
  NearestColour nearest(centres);
  std::vector<double> sum(centres.size() * 3, 0.0), weight(centres.size(), 0.0);
  for (const Weighted& c : colours) {
    size_t k = size_t(nearest.Find(c.colour));
    sum[k * 3 + 0] += c.weight * double(c.colour.l);
    sum[k * 3 + 1] += c.weight * double(c.colour.a);
    sum[k * 3 + 2] += c.weight * double(c.colour.b);
    weight[k] += c.weight;
  }
  std::vector<Weighted> means(centres.size());
  for (size_t k = 0; k < centres.size(); ++k) {
    if (weight[k] == 0) {
      means[k] = {centres[k], 0};
      continue;
    }
    means[k] = {{float(sum[k * 3] / weight[k]), float(sum[k * 3 + 1] / weight[k]),
                 float(sum[k * 3 + 2] / weight[k])},
                weight[k]};
  }
  return means;
}

uint32_t Key(const DacRgb& c) {
  return uint32_t(c.r) << 12 | uint32_t(c.g) << 6 | c.b;
}

// The DAC colour around start nearest target that no other entry holds, or start.
DacRgb NearestFreeDac(const Oklab& target, DacRgb start, const std::vector<bool>& taken) {
  DacRgb best = start;
  float bestDistance = -1;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dg = -1; dg <= 1; ++dg) {
      for (int db = -1; db <= 1; ++db) {
        int r = start.r + dr, g = start.g + dg, b = start.b + db;
        if (r < 0 || g < 0 || b < 0 || r > kDacMax || g > kDacMax || b > kDacMax) continue;
        DacRgb c{uint8_t(r), uint8_t(g), uint8_t(b)};
        if (taken[Key(c)]) continue;
        float d = DistanceSquared(target, DacToOklab(c));
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = c;
      }
    }
  }
  return best;
}

DacRgb RoundToDac(const Oklab& colour) {
  uint8_t rgb[3];
  FromOklab(colour, rgb);
  return {ReduceToDac(rgb[0]), ReduceToDac(rgb[1]), ReduceToDac(rgb[2])};
}

}  // namespace

Oklab DacToOklab(const DacRgb& colour) {
  uint8_t rgb[3] = {ExpandDac(colour.r), ExpandDac(colour.g), ExpandDac(colour.b)};
  return ToOklab(rgb);
}

void RefinePalette(const RgbaImage& picture, std::vector<DacRgb>& palette) {
  std::vector<Weighted> colours = DistinctColours(picture);
  std::vector<Oklab> centres;
  for (const DacRgb& c : palette) centres.push_back(DacToOklab(c));
  for (int round = 0; round < kFreeRounds; ++round) {
    std::vector<Weighted> means = Means(colours, centres);
    float moved = 0;
    for (size_t k = 1; k < centres.size(); ++k) {
      moved = std::max(moved, DistanceSquared(centres[k], means[k].colour));
      centres[k] = means[k].colour;
    }
    if (moved < kSettled) break;
  }
  for (int round = 0; round < kDacRounds; ++round) {
    std::vector<Weighted> means = Means(colours, centres);
    std::vector<bool> taken(size_t(1) << 18, false);
    taken[0] = true;
    std::vector<DacRgb> next(palette.size());
    // Entries keep their DAC colour where they hold no pixels, and claim it first.
    for (size_t k = 1; k < palette.size(); ++k) {
      if (means[k].weight == 0) taken[Key(palette[k])] = true;
    }
    for (size_t k = 1; k < palette.size(); ++k) {
      if (means[k].weight == 0) {
        next[k] = palette[k];
        continue;
      }
      DacRgb rounded = RoundToDac(means[k].colour);
      next[k] = NearestFreeDac(means[k].colour, rounded, taken);
      if (taken[Key(next[k])]) next[k] = palette[k];  // a crowded spot: the old colour stays
      taken[Key(next[k])] = true;
    }
    palette = next;
    for (size_t k = 1; k < palette.size(); ++k) centres[k] = DacToOklab(palette[k]);
  }
}

}  // namespace picture
