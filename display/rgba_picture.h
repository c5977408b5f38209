// The display drawn at a chosen size into pixels of its own, red, green, blue and 255 bytes in
// memory order: what the page puts on its canvas, korvelin-shot writes as a PNG and the video
// recorder gives ffmpeg.
#pragma once

#include <memory>
#include <vector>

#include "display/frame_painter.h"
#include "frame/displayed_frame.h"

class RgbaPicture {
 public:
  // The largest side taken: far beyond any screen, and small enough that a picture's bytes stay
  // well within an int.
  static constexpr int kLargestSide = 8192;

  // A new size: the next Paint draws it all. False, with no pixels, for a size that is not from
  // 1 to kLargestSide on each side or whose memory cannot be had.
  bool Resize(int width, int height);
  // Draws the frame and returns the parts that changed, as FramePainter::Paint; nothing while
  // there are no pixels.
  const std::vector<PaintedRect>& Paint(const DisplayedFrame& frame);
  // The pixels were lost (a canvas cleared): the next Paint draws them all.
  void Invalidate() { painter_.Invalidate(); }
  // The picture at this place and scale rather than fitted at 4:3, as FramePainter::PlaceAt.
  void PlaceAt(const ViewLayout& place) { painter_.PlaceAt(place); }

  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(pixels_.get()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  size_t Bytes() const { return 4 * static_cast<size_t>(width_) * static_cast<size_t>(height_); }

 private:
  std::unique_ptr<uint32_t[]> pixels_;
  int width_ = 0, height_ = 0;
  FramePainter painter_;
  std::vector<PaintedRect> none_;
};
