// Holding the pixels and painting into them.
#include "display/rgba_picture.h"

#include <new>

#include "display/frame_colours.h"

// Resize replaces the buffer and invalidates the painter, so the next Paint fills the new,
// uninitialised pixels in full; asking for the current size keeps both.
bool RgbaPicture::Resize(int width, int height) {
  if (width == width_ && height == height_ && pixels_ != nullptr) return true;
  pixels_.reset();
  // Zeroed before the checks, so a refused size or failed allocation leaves Bytes at 0 and Paint
  // returning its empty list.
  width_ = height_ = 0;
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return false;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  pixels_.reset(new (std::nothrow) uint32_t[count]);
  if (pixels_ == nullptr) return false;
  width_ = width;
  height_ = height;
  painter_.Invalidate();
  return true;
}

const std::vector<PaintedRect>& RgbaPicture::Paint(const DisplayedFrame& frame) {
  if (pixels_ == nullptr) return none_;
  PixelTarget target = {reinterpret_cast<uint8_t*>(pixels_.get()), 4 * width_, width_, height_,
                        RgbaPixel(0, 0, 0)};
  return painter_.Paint(frame.indices.data(), RgbaPixelColours(frame), target);
}
