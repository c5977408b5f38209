// Floyd–Steinberg error diffusion in integers (so that WebAssembly gives the same bytes), its
// strength falling with local contrast: dithering shows only where rounding makes bands.
#include "codecs/own_colour_dither.h"

#include <algorithm>

#include "codecs/dither_strength.h"

namespace picture {

namespace {

// Errors are carried in sixteenths of an 8-bit intensity; strengths in 256ths.
constexpr int kSub = 16;
constexpr int kFull = 256;

int LocalRange(const RgbaImage& picture, int x, int y) {
  int range = 0;
  for (int c = 0; c < 3; ++c) {
    int low = 255, high = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = std::clamp(x + dx, 0, picture.width - 1);
        int ny = std::clamp(y + dy, 0, picture.height - 1);
        int v = picture.pixels[(size_t(ny) * size_t(picture.width) + size_t(nx)) * 4 + size_t(c)];
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
    range = std::max(range, high - low);
  }
  return range;
}

}  // namespace

uint32_t DacColour(const uint8_t* pixel) {
  return uint32_t(ReduceToDac(pixel[0])) << 12 | uint32_t(ReduceToDac(pixel[1])) << 6 |
         ReduceToDac(pixel[2]);
}

void DitherOntoOwnColours(const RgbaImage& picture, const std::vector<int16_t>& entry, float dither,
                          std::vector<uint8_t>& indices) {
  const int width = picture.width, level = int(std::clamp(dither, 0.0f, 1.0f) * kFull + 0.5f);
  if (level == 0 || width <= 0) return;
  // Two rows of carried error, each with a column to spare either side.
  std::vector<int> here(size_t(width + 2) * 3, 0), next(size_t(width + 2) * 3, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < width; ++x) {
      size_t i = size_t(y) * size_t(width) + size_t(x);
      const uint8_t* pixel = &picture.pixels[i * 4];
      if (IsBlackOnTheDac(pixel)) continue;
      int strength = DitherStrength(LocalRange(picture, x, y), level);
      int* carried = &here[size_t(x + 1) * 3];
      int target[3];
      uint8_t dac[3];
      for (int c = 0; c < 3; ++c) {
        target[c] = std::clamp(pixel[c] * kSub + carried[c], 0, 255 * kSub);
        dac[c] = uint8_t((target[c] * kDacMax + 255 * kSub / 2) / (255 * kSub));
      }
      uint32_t colour = uint32_t(dac[0]) << 12 | uint32_t(dac[1]) << 6 | dac[2];
      // A colour the picture lacks, or black for a pixel that is not, is not shown: the pixel
      // keeps its own rounded colour.
      if (entry[colour] <= 0) colour = DacColour(pixel);
      indices[i] = uint8_t(entry[colour]);
      for (int c = 0; c < 3; ++c) {
        uint8_t shown = ExpandDac(uint8_t(colour >> (12 - 6 * c)));
        int error = (target[c] - shown * kSub) * strength / kFull;
        carried[3 + c] += error * 7 / 16;
        next[size_t(x) * 3 + size_t(c)] += error * 3 / 16;
        next[size_t(x + 1) * 3 + size_t(c)] += error * 5 / 16;
        next[size_t(x + 2) * 3 + size_t(c)] += error / 16;
      }
    }
    std::swap(here, next);
  }
}

}  // namespace picture
