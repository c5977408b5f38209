// The palette is settled first, in the colours the VGA will really show: libimagequant picks
// it from the picture in 8 bits with black as a fixed colour, and each colour is then rounded to
// the DAC's 6 bits. (Asking libimagequant to posterise to 6 bits itself cost every measure: its
// remapping then works from a posterised picture.) Then libimagequant remaps and dithers onto
// that palette, every colour of it fixed, and black is moved to index 0. A picture with no more
// colours than the palette holds once rounded so (a grey photo has at most 64) gets exactly
// those instead, each pixel its own rounded colour, dithered by the converter's own error
// diffusion only where rounding leaves bands: libimagequant's dithering there cost SSIM and
// CIEDE2000 all over the picture.
#include "codecs/quantise.h"

#include <stdint.h>

#include <memory>
#include <utility>
#include <vector>

#include "codecs/own_colour_dither.h"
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

// The picture's own DAC colours as the palette, black first, when they fit in it; false when
// there are more.
bool ExactPalette(const RgbaImage& picture, liq_palette& palette, std::vector<int16_t>& entry,
                  std::vector<uint8_t>& indices) {
  entry.assign(kDacColours, -1);
  entry[0] = 0;
  palette.count = 1;
  palette.entries[0] = kBlack;
  indices.resize(size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < indices.size(); ++i) {
    uint32_t colour = DacColour(&picture.pixels[i * 4]);
    if (entry[colour] < 0) {
      if (palette.count == kPaletteColours) return false;
      entry[colour] = int16_t(palette.count);
      palette.entries[palette.count++] = {ExpandDac(uint8_t(colour >> 12)),
                                          ExpandDac(uint8_t(colour >> 6)),
                                          ExpandDac(uint8_t(colour)), 255};
    }
    indices[i] = uint8_t(entry[colour]);
  }
  return true;
}

// The colours libimagequant must keep in its palette.
bool AddFixedColours(liq_image* image, const liq_palette& colours) {
  for (unsigned i = 0; i < colours.count; ++i) {
    if (liq_image_add_fixed_color(image, colours.entries[i]) != LIQ_OK) return false;
  }
  return true;
}

// libimagequant's palette for the picture in 8 bits, then each colour rounded to the DAC's 6 bits,
// black first and no colour twice.
bool RoundedPalette(const RgbaImage& picture, int speed, liq_palette& rounded) {
  LiqPointer<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), kPaletteColours) != LIQ_OK ||
      liq_set_speed(attr.get(), speed) != LIQ_OK) {
    return false;
  }
  LiqPointer<liq_image> image(
      liq_image_create_rgba(attr.get(), picture.pixels.data(), picture.width, picture.height, 0));
  liq_result* rawResult = nullptr;
  if (!image || liq_image_add_fixed_color(image.get(), kBlack) != LIQ_OK ||
      liq_image_quantize(image.get(), attr.get(), &rawResult) != LIQ_OK) {
    return false;
  }
  LiqPointer<liq_result> result(rawResult);
  const liq_palette* palette = liq_get_palette(result.get());
  std::vector<bool> seen(kDacColours, false);
  seen[0] = true;
  rounded.count = 1;
  rounded.entries[0] = kBlack;
  for (unsigned i = 0; i < palette->count && rounded.count < kPaletteColours; ++i) {
    uint8_t rgb[3] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    uint32_t colour = DacColour(rgb);
    if (seen[colour]) continue;
    seen[colour] = true;
    rounded.entries[rounded.count++] = {ExpandDac(uint8_t(colour >> 12)),
                                        ExpandDac(uint8_t(colour >> 6)), ExpandDac(uint8_t(colour)),
                                        255};
  }
  return true;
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
  liq_palette colours;
  std::vector<int16_t> exactEntry;
  std::vector<uint8_t> exactIndices;
  if (ExactPalette(picture, colours, exactEntry, exactIndices)) {
    DitherOntoOwnColours(picture, exactEntry, dither, exactIndices);
    StoreScreen(colours, exactIndices, placement, screen);
    return true;
  }
  if (!RoundedPalette(picture, speed, colours)) {
    error = "cannot quantise the picture";
    return false;
  }
  // The palette is settled: libimagequant keeps every colour of it fixed and adds none, and only
  // remaps and dithers.
  LiqPointer<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), int(colours.count)) != LIQ_OK ||
      liq_set_speed(attr.get(), speed) != LIQ_OK) {
    error = "cannot set up libimagequant";
    return false;
  }
  LiqPointer<liq_image> image(
      liq_image_create_rgba(attr.get(), picture.pixels.data(), picture.width, picture.height, 0));
  if (!image || !AddFixedColours(image.get(), colours)) {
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
