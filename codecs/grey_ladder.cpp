// A grey picture's own palette, the grey ladder, and its remapping by luma with error diffusion in
// integers (so that WebAssembly gives the same bytes).
#include "codecs/grey_ladder.h"

#include <algorithm>

#include "codecs/dither_strength.h"

namespace picture {

namespace {

// Luma in thousandths of an 8-bit intensity, as SSIM and video measure it.
int Luma(int r, int g, int b) {
  return 299 * r + 587 * g + 114 * b;
}
int LumaOf(const DacRgb& c) {
  return Luma(ExpandDac(c.r), ExpandDac(c.g), ExpandDac(c.b));
}

// Between grey v and grey v + 1, the near-greys a DAC step up in some components: red (0.299 of
// the way in luma), green and blue (0.701), red and green (0.886). Of the six, these are the three
// furthest from a colour by CIEDE2000 least (green alone or red and blue are about half as far
// again), and they fit in the palette: 63 greys, 3 × 63 near-greys and black make 253.
struct Step {
  uint8_t r, g, b;
};
constexpr Step kSteps[3] = {{1, 0, 0}, {0, 1, 1}, {1, 1, 0}};

int LumaAt(const RgbaImage& picture, int x, int y) {
  const uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
  return Luma(p[0], p[1], p[2]);
}

int LocalRange(const RgbaImage& picture, int x, int y) {
  int low = Luma(255, 255, 255), high = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int v = LumaAt(picture, std::clamp(x + dx, 0, picture.width - 1),
                     std::clamp(y + dy, 0, picture.height - 1));
      low = std::min(low, v), high = std::max(high, v);
    }
  }
  return (high - low) / 1000;
}

// Strengths in 256ths.
constexpr int kFull = 256;

// Black, the DAC's 63 other greys, then the near-greys between each two.
std::vector<DacRgb> GreyLadder() {
  std::vector<DacRgb> ladder(1, DacRgb{});
  for (int v = 1; v <= kDacMax; ++v) ladder.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
  for (int v = 0; v < kDacMax; ++v) {
    for (const Step& s : kSteps) {
      ladder.push_back({uint8_t(v + s.r), uint8_t(v + s.g), uint8_t(v + s.b)});
    }
  }
  return ladder;
}

// The palette's entries other than black in order of luma, to find the nearest by bisection.
class ByLuma {
 public:
  explicit ByLuma(const std::vector<DacRgb>& palette) {
    for (size_t i = 1; i < palette.size(); ++i) entry_.push_back(uint8_t(i));
    std::stable_sort(entry_.begin(), entry_.end(),
                     [&](uint8_t p, uint8_t q) { return LumaOf(palette[p]) < LumaOf(palette[q]); });
    for (uint8_t i : entry_) luma_.push_back(LumaOf(palette[i]));
  }
  size_t Nearest(int want) const {
    size_t at = size_t(std::lower_bound(luma_.begin(), luma_.end(), want) - luma_.begin());
    if (at == luma_.size()) return at - 1;
    if (at > 0 && want - luma_[at - 1] <= luma_[at] - want) return at - 1;
    return at;
  }
  uint8_t Entry(size_t k) const { return entry_[k]; }
  int Luma(size_t k) const { return luma_[k]; }

 private:
  std::vector<uint8_t> entry_;
  std::vector<int> luma_;
};

// Only the entries some pixel shows, black first, in the ladder's order: the rest of the palette
// stays black, as for a picture of few colours.
void KeepUsedEntries(std::vector<DacRgb>& palette, std::vector<uint8_t>& indices) {
  std::vector<int> renumbered(palette.size(), -1);
  renumbered[0] = 0;
  for (uint8_t index : indices) renumbered[index] = 1;
  std::vector<DacRgb> used;
  for (size_t i = 0; i < palette.size(); ++i) {
    if (renumbered[i] < 0) continue;
    renumbered[i] = int(used.size());
    used.push_back(palette[i]);
  }
  for (uint8_t& index : indices) index = uint8_t(renumbered[index]);
  palette = used;
}

}  // namespace

bool IsGreyOnTheDac(const RgbaImage& picture) {
  for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    const uint8_t* p = &picture.pixels[i];
    if (ReduceToDac(p[0]) != ReduceToDac(p[1]) || ReduceToDac(p[1]) != ReduceToDac(p[2])) {
      return false;
    }
  }
  return true;
}

void RemapOntoGreyLadder(const RgbaImage& picture, float dither, std::vector<DacRgb>& palette,
                         std::vector<uint8_t>& indices) {
  palette = GreyLadder();
  ByLuma ladder(palette);
  const int width = picture.width, level = int(std::clamp(dither, 0.0f, 1.0f) * kFull + 0.5f);
  indices.assign(size_t(width) * size_t(picture.height), kBlackIndex);
  // Two rows of carried error, each with a column to spare either side.
  std::vector<int> here(size_t(width) + 2, 0), next(size_t(width) + 2, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < width; ++x) {
      size_t i = size_t(y) * size_t(width) + size_t(x);
      const uint8_t* pixel = &picture.pixels[i * 4];
      if (IsBlackOnTheDac(pixel)) continue;
      int want = std::clamp(Luma(pixel[0], pixel[1], pixel[2]) + here[size_t(x) + 1], 0,
                            Luma(255, 255, 255));
      size_t chosen = ladder.Nearest(want);
      indices[i] = ladder.Entry(chosen);
      int error =
          (want - ladder.Luma(chosen)) * DitherStrength(LocalRange(picture, x, y), level) / kFull;
      here[size_t(x) + 2] += error * 7 / 16;
      next[size_t(x)] += error * 3 / 16;
      next[size_t(x) + 1] += error * 5 / 16;
      next[size_t(x) + 2] += error / 16;
    }
    std::swap(here, next);
  }
  KeepUsedEntries(palette, indices);
}

}  // namespace picture
