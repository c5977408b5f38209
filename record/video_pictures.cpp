// Each picture held until a different one replaces it, timed by the start of its retraces.
#include "record/video_pictures.h"

#include <utility>

#include "display/frame_colours.h"
#include "record/frame_times.h"

bool VideoPictures::Resize(int width, int height) {
  return held_->Resize(width, height) && ready_->Resize(width, height);
}

bool VideoPictures::Frame(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  uint64_t retrace = retraces_++;
  if (holding_ && shown_.LooksLike(frame, colours)) return true;
  if (holding_) {
    if (hasReady_) return false;
    MakeReady(heldFrom_, retrace);
  }
  shown_.Take(frame, colours);
  held_->Paint(frame);
  holding_ = true;
  heldFrom_ = retrace;
  return true;
}

bool VideoPictures::Finish() {
  if (hasReady_) return false;
  if (!holding_) {
    held_->Paint(DisplayedFrame{});  // text mode: black
    MakeReady(0, 1);
  } else {
    MakeReady(heldFrom_, retraces_);
  }
  holding_ = false;
  return true;
}

// The held picture is ready, shown from the start of retrace `from` to that of `until`; the
// ready one's pixels take the next picture.
void VideoPictures::MakeReady(uint64_t from, uint64_t until) {
  std::swap(held_, ready_);
  hasReady_ = true;
  readyStart_ = RetraceMicroseconds(from);
  readyLength_ = RetraceMicroseconds(until) - readyStart_;
}
