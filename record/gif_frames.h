// The frames of an animated GIF of the show at 320x200. GIF delays are whole centiseconds and
// browsers slow down any under 2, so the GIF shows the screen as it stands at every point of a
// 2-centisecond grid (50 a second) laid over the retraces' own times; grid points that look
// alike merge into one longer frame. A frame stores only the rectangle that changed. This is
// the GIF's timing and content without its encoding: korvelin --record writes the frames with
// giflib, the web page with its own encoder.
#pragma once

#include <stdint.h>

#include <memory>

#include "display/frame_colours.h"
#include "frame/displayed_frame.h"
#include "record/changed_rectangle.h"
#include "record/shown_picture.h"

// GIF delays are 16 bits of centiseconds: a still picture longer than this many grid points
// (655.34 s) takes several frames.
constexpr uint64_t kGifLongestRun = 32767;

// One frame of the GIF: the picture's pixels in rect, on screen for centiseconds. The first
// frame covers the whole screen, and its colours are the GIF's global colour map; a frame whose
// colours differ carries them as a local map.
struct GifImage {
  const ShownPicture& picture;
  ScreenRect rect;
  uint64_t centiseconds;
  bool first;
  bool localColours;
};

class GifImageWriter {
 public:
  virtual ~GifImageWriter() = default;
  // False when the output failed; the GIF then stops.
  virtual bool WriteImage(const GifImage& image) = 0;
};

class GifFrames {
 public:
  explicit GifFrames(GifImageWriter& writer);
  // One retrace's display. False when the writer failed.
  bool Frame(const DisplayedFrame& frame);
  // Writes the last frame, held to the end of the show (a black one when there was no retrace).
  bool Finish();

 private:
  bool Sample(const DisplayedFrame& frame, const FrameColours& colours);
  bool WriteHeld();

  GifImageWriter& writer_;
  bool started_ = false;
  FrameColours globalColours_{};
  uint64_t retraces_ = 0;
  uint64_t gridPoints_ = 0;  // grid points sampled so far
  // The frame not yet written, and how many grid points it has shown.
  ShownPicture held_;
  uint64_t heldPoints_ = 0;
  // What a viewer shows once the frames written so far are drawn.
  std::unique_ptr<ScreenCanvas> canvas_;
};
