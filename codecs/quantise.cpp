// The palette is settled first, in the colours the VGA will really show: libimagequant picks
// it from the picture in 8 bits with black as a fixed colour, each colour is rounded to the
// DAC's 6 bits, and k-means in Oklab then moves each to the perceptual centre of its pixels,
// among the DAC's colours (codecs/palette_refine.h). (Asking libimagequant to posterise to 6
// bits itself cost every measure.) The converter's own error diffusion in Oklab then remaps the
// picture onto it (codecs/palette_remap.h), black at index 0. A grey picture gets the grey
// ladder instead, the DAC's greys and near-greys between them, and each pixel the luma nearest
// its own (codecs/grey_ladder.h). Another picture with no more colours than the palette holds once
// rounded so gets exactly those, each pixel its own rounded colour, dithered only where rounding
// leaves bands.
#include "codecs/quantise.h"

#include <stdint.h>

#include <memory>
#include <utility>
#include <vector>

#include "codecs/grey_ladder.h"
#include "codecs/own_colour_dither.h"
#include "codecs/palette_refine.h"
#include "codecs/palette_remap.h"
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

DacRgb ToDacRgb(uint32_t colour) {
  return {uint8_t(colour >> 12 & kDacMax), uint8_t(colour >> 6 & kDacMax),
          uint8_t(colour & kDacMax)};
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

void StoreScreen(const std::vector<DacRgb>& palette, const std::vector<uint8_t>& indices,
                 const Placement& placement, IndexedScreen& screen) {
  screen.indices.fill(kBlackIndex);
  for (int row = 0; row < placement.height; ++row) {
    const uint8_t* from = &indices[size_t(row) * size_t(placement.width)];
    uint8_t* to = &screen.indices[size_t(placement.y + row) * kScreenWidth + size_t(placement.x)];
    std::copy(from, from + placement.width, to);
  }
  // Entries past the palette's count are unused and stay black.
  screen.palette.fill(0);
  for (size_t i = 0; i < palette.size() && i < kPaletteColours; ++i) {
    screen.palette[i * 3 + 0] = palette[i].r;
    screen.palette[i * 3 + 1] = palette[i].g;
    screen.palette[i * 3 + 2] = palette[i].b;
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
bool ExactPalette(const RgbaImage& picture, std::vector<DacRgb>& palette,
                  std::vector<int16_t>& entry, std::vector<uint8_t>& indices) {
  entry.assign(kDacColours, -1);
  entry[0] = 0;
  palette.assign(1, DacRgb{});
  indices.resize(size_t(picture.width) * size_t(picture.height));
  for (size_t i = 0; i < indices.size(); ++i) {
    uint32_t colour = DacColour(&picture.pixels[i * 4]);
    if (entry[colour] < 0) {
      if (palette.size() == kPaletteColours) return false;
      entry[colour] = int16_t(palette.size());
      palette.push_back(ToDacRgb(colour));
    }
    indices[i] = uint8_t(entry[colour]);
  }
  return true;
}

// libimagequant's palette for the picture in 8 bits, then each colour rounded to the DAC's 6 bits,
// black first and no colour twice.
bool RoundedPalette(const RgbaImage& picture, int speed, std::vector<DacRgb>& rounded,
                    std::string& error) {
  LiqPointer<liq_attr> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), kPaletteColours) != LIQ_OK ||
      liq_set_speed(attr.get(), speed) != LIQ_OK) {
    return false;
  }
  LiqPointer<liq_image> image(
      liq_image_create_rgba(attr.get(), picture.pixels.data(), picture.width, picture.height, 0));
  if (!image || liq_image_add_fixed_color(image.get(), kBlack) != LIQ_OK) return false;
  liq_result* rawResult = nullptr;
  if (liq_error status = liq_image_quantize(image.get(), attr.get(), &rawResult);
      status != LIQ_OK) {
    error = ": " + LiqReason(status);
    return false;
  }
  LiqPointer<liq_result> result(rawResult);
  const liq_palette* palette = liq_get_palette(result.get());
  std::vector<bool> seen(kDacColours, false);
  seen[0] = true;
  rounded.assign(1, DacRgb{});
  for (unsigned i = 0; i < palette->count && rounded.size() < kPaletteColours; ++i) {
    uint8_t rgb[3] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    uint32_t colour = DacColour(rgb);
    if (seen[colour]) continue;
    seen[colour] = true;
    rounded.push_back(ToDacRgb(colour));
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
  std::vector<DacRgb> colours;
  std::vector<int16_t> exactEntry;
  std::vector<uint8_t> indices;
  if (IsGreyOnTheDac(picture)) {
    RemapOntoGreyLadder(picture, dither, colours, indices);
    StoreScreen(colours, indices, placement, screen);
    return true;
  }
  if (ExactPalette(picture, colours, exactEntry, indices)) {
    DitherOntoOwnColours(picture, exactEntry, dither, indices);
    StoreScreen(colours, indices, placement, screen);
    return true;
  }
  std::string reason;
  if (!RoundedPalette(picture, speed, colours, reason)) {
    error = "cannot quantise the picture" + reason;
    return false;
  }
  RefinePalette(picture, colours);
  std::vector<Oklab> lab;
  for (const DacRgb& colour : colours) lab.push_back(DacToOklab(colour));
  RemapOntoPalette(picture, lab, dither, indices);
  StoreScreen(colours, indices, placement, screen);
  return true;
}

}  // namespace picture
