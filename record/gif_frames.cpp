// The GIF's frames one behind the show: a frame is written once the next different picture on
// the grid (or the end) shows how long it stayed on screen.
#include "record/gif_frames.h"

#include <algorithm>

#include "record/frame_times.h"

GifFrames::GifFrames(GifImageWriter& writer)
    : writer_(writer), canvas_(std::make_unique<ScreenCanvas>()) {}

bool GifFrames::Frame(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  // The grid points from this retrace's start to the next's show it.
  uint64_t end = FirstGridPointFrom(++retraces_);
  for (; gridPoints_ < end; ++gridPoints_) {
    if (!Sample(frame, colours)) return false;
  }
  return true;
}

bool GifFrames::Sample(const DisplayedFrame& frame, const FrameColours& colours) {
  if (heldPoints_ > 0 && heldPoints_ < kGifLongestRun && held_.LooksLike(frame, colours)) {
    ++heldPoints_;
    return true;
  }
  if (heldPoints_ > 0 && !WriteHeld()) return false;
  held_.Take(frame, colours);
  heldPoints_ = 1;
  return true;
}

bool GifFrames::WriteHeld() {
  // The first frame covers the whole screen; later ones what changed on the canvas, and at
  // least a pixel, as a GIF image cannot be empty.
  bool first = !started_;
  if (first) globalColours_ = held_.colours;
  ScreenRect rect = {0, 0, kScreenWidth, kScreenHeight};
  if (!first) rect = ChangedRectangle(*canvas_, held_);
  if (rect.Empty()) rect = {0, 0, 1, 1};
  GifImage image{held_, rect, kGifGridCentiseconds * heldPoints_, first,
                 held_.colours != globalColours_};
  if (!writer_.WriteImage(image)) return false;
  started_ = true;
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      (*canvas_)[y * kScreenWidth + x] = held_.At(y * kScreenWidth + x);
    }
  }
  heldPoints_ = 0;
  return true;
}

bool GifFrames::Finish() {
  // The grid ends at the point nearest the show's end, so the last frame is held to there; the
  // last retrace may have been sampled once beyond it. Some frame was written before a held one
  // can lose its only point, so the GIF always has a frame.
  heldPoints_ -= std::min(heldPoints_, gridPoints_ - GridPointsOfShow(retraces_));
  // With no retrace at all, a black screen for one step: a GIF needs a frame to be read.
  if (retraces_ == 0) heldPoints_ = 1;
  return heldPoints_ == 0 || WriteHeld();
}
