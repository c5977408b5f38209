// The placement arithmetic for each fit and the resize through stb_image_resize.
#include "tools/convert/fit.h"

#include <math.h>

#include <algorithm>

#include "stb_image_resize.h"

namespace convert {

namespace {

// The display's shape, width to height.
constexpr double kDisplayAspect = 4.0 / 3.0;

// A length scaled and rounded to whole pixels, at least one and at most limit.
int ScaledLength(int limit, double scale) {
  return std::clamp(static_cast<int>(lround(limit * scale)), 1, limit);
}

// Catmull-Rom interpolates, so it keeps the pixels of a picture that is not scaled along an
// axis; Mitchell is the softer choice when shrinking, where it keeps moiré down.
stbir_filter FilterFor(double sourceLength, int screenLength) {
  return screenLength >= sourceLength ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
}

}  // namespace

Placement PlaceOnScreen(int sourceWidth, int sourceHeight, Fit fit) {
  Placement placement;
  if (fit == Fit::kStretch) return placement;
  double aspect = double(sourceWidth) / sourceHeight;
  // Above 1: the source is wider than the display.
  double wider = aspect / kDisplayAspect;
  if (fit == Fit::kCover) {
    if (wider > 1) {
      placement.left = (1 - 1 / wider) / 2;
      placement.right = 1 - placement.left;
    } else {
      placement.top = (1 - wider) / 2;
      placement.bottom = 1 - placement.top;
    }
    return placement;
  }
  if (wider > 1) {
    placement.height = ScaledLength(kScreenHeight, 1 / wider);
  } else {
    placement.width = ScaledLength(kScreenWidth, wider);
  }
  placement.x = (kScreenWidth - placement.width) / 2;
  placement.y = (kScreenHeight - placement.height) / 2;
  return placement;
}

bool ResizeForScreen(const RgbaImage& source, const Placement& placement, RgbaImage& resized) {
  if (source.width <= 0 || source.height <= 0 ||
      source.pixels.size() != size_t(source.width) * size_t(source.height) * 4 ||
      placement.width <= 0 || placement.height <= 0) {
    return false;
  }
  resized.width = placement.width;
  resized.height = placement.height;
  resized.pixels.assign(size_t(placement.width) * size_t(placement.height) * 4, 0);
  constexpr int kAlphaChannel = 3;
  stbir_filter across = FilterFor((placement.right - placement.left) * source.width, resized.width);
  stbir_filter down = FilterFor((placement.bottom - placement.top) * source.height, resized.height);
  return stbir_resize_region(
             source.pixels.data(), source.width, source.height, source.width * 4,
             resized.pixels.data(), resized.width, resized.height, resized.width * 4,
             STBIR_TYPE_UINT8, 4, kAlphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, across,
             down, STBIR_COLORSPACE_SRGB, nullptr, float(placement.left), float(placement.top),
             float(placement.right), float(placement.bottom)) != 0;
}

}  // namespace convert
