// The resize through stb_image_resize.
#include "codecs/resize.h"

#include "stb_image_resize.h"

namespace picture {

namespace {

// Catmull-Rom interpolates, so it keeps the pixels of a picture that is not scaled along an
// axis; Mitchell is the softer choice when shrinking, where it keeps moiré down.
stbir_filter FilterFor(double sourceLength, int screenLength) {
  return screenLength >= sourceLength ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
}

}  // namespace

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

}  // namespace picture
