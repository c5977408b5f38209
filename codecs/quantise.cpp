// libimagequant builds the palette with black as a fixed colour and posterised to the DAC's
// 6 bits, so that remapping and dithering see the colours the VGA will really show. Black is
// then moved to index 0.
#include "codecs/quantise.h"

#include <memory>
#include <utility>

#include "libimagequant.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace picture {

namespace {

struct LiqFree {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
  void operator()(liq_image* image) const { liq_image_destroy(image); }
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T>
using LiqPointer = std::unique_ptr<T, LiqFree>;

// The DAC drops the two low bits of each 8-bit component.
constexpr int kPosterizeBits = 8 - 6;
constexpr liq_color kBlack = {0, 0, 0, 255};

bool IsBlack(const liq_color& colour) {
  return colour.r == 0 && colour.g == 0 && colour.b == 0;
}

std::string LiqReason(liq_error status) {
  switch (status) {
    case LIQ_OUT_OF_MEMORY:
      return "out of memory";
    case LIQ_QUALITY_TOO_LOW:
      return "quality too low";
    default:
      return "libimagequant error " + std::to_string(int(status));
  }
}

// Swaps palette entries so that the black one is entry 0, renumbering the pixels to match.
bool MoveBlackToZero(liq_palette& palette, std::vector<uint8_t>& indices) {
  unsigned black = 0;
  while (black < palette.count && !IsBlack(palette.entries[black])) ++black;
  if (black == palette.count) return false;
  if (black == 0) return true;
  std::swap(palette.entries[0], palette.entries[black]);
  for (uint8_t& index : indices) {
    if (index == 0) {
      index = uint8_t(black);
    } else if (index == black) {
      index = 0;
    }
  }
  return true;
}

void StoreScreen(const liq_palette& palette, const std::vector<uint8_t>& indices,
                 const Placement& placement, IndexedScreen& screen) {
  screen.indices.fill(kBlackIndex);
  for (int row = 0; row < placement.height; ++row) {
    const uint8_t* from = &indices[size_t(row) * size_t(placement.width)];
    uint8_t* to = &screen.indices[size_t(placement.y + row) * kScreenWidth + size_t(placement.x)];
    std::copy(from, from + placement.width, to);
  }
  // Entries past the palette's count are unused and stay black.
  screen.palette.fill(0);
  for (unsigned i = 0; i < palette.count && i < unsigned(kPaletteColours); ++i) {
    screen.palette[i * 3 + 0] = ReduceToDac(palette.entries[i].r);
    screen.palette[i * 3 + 1] = ReduceToDac(palette.entries[i].g);
    screen.palette[i * 3 + 2] = ReduceToDac(palette.entries[i].b);
  }
}

// libimagequant's OpenMP threads gain nothing on a 320×200 picture, and once started they spin
// while idle, taking several times the conversion's time in CPU. On the calling thread alone the
// palette also does not depend on the number of cores.
void QuantiseOnThisThread() {
#ifdef _OPENMP
  omp_set_num_threads(1);
#endif
}

}  // namespace

bool QuantiseToScreen(const RgbaImage& picture, const Placement& placement, float dither,
                      IndexedScreen& screen, std::string& error) {
  return QuantiseToScreen(picture, placement, dither, kQuantiseSpeed, screen, error);
}

bool QuantiseToScreen(const RgbaImage& picture, const Placement& placement, float dither, int speed,
                      IndexedScreen& screen, std::string& error) {
  QuantiseOnThisThread();
  if (picture.width != placement.width || picture.height != placement.height ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4 ||
      placement.x < 0 || placement.y < 0 || placement.x + placement.width > kScreenWidth ||
      placement.y + placement.height > kScreenHeight) {
    error = "the resized picture does not fit the screen";
    return false;
  }
  LiqPointer<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), kPaletteColours) != LIQ_OK ||
      liq_set_speed(attr.get(), speed) != LIQ_OK ||
      liq_set_min_posterization(attr.get(), kPosterizeBits) != LIQ_OK) {
    error = "cannot set up libimagequant";
    return false;
  }
  LiqPointer<liq_image> image(
      liq_image_create_rgba(attr.get(), picture.pixels.data(), picture.width, picture.height, 0));
  if (!image || liq_image_add_fixed_color(image.get(), kBlack) != LIQ_OK) {
    error = "cannot hand the picture to libimagequant";
    return false;
  }
  liq_result* rawResult = nullptr;
  if (liq_error status = liq_image_quantize(image.get(), attr.get(), &rawResult);
      status != LIQ_OK) {
    error = "cannot quantise the picture: " + LiqReason(status);
    return false;
  }
  LiqPointer<liq_result> result(rawResult);
  std::vector<uint8_t> indices(size_t(picture.width) * size_t(picture.height));
  liq_set_dithering_level(result.get(), dither);
  if (liq_error status =
          liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size());
      status != LIQ_OK) {
    error = "cannot remap the picture: " + LiqReason(status);
    return false;
  }
  liq_palette palette = *liq_get_palette(result.get());
  if (!MoveBlackToZero(palette, indices)) {
    error = "libimagequant's palette lacks the black it was asked to keep";
    return false;
  }
  StoreScreen(palette, indices, placement, screen);
  return true;
}

}  // namespace picture
