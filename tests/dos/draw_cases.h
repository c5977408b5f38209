// The frames DRAWDUMP.COM draws in DOS, in order, and the test draws again with the emulated
// PC's primitives: every zoom from 1 to 64, views whose picture runs wrap at 16 bits, and the
// row-sampled frames (with the rows left out kept, black or from the picture) and the clear,
// each drawn over the screen the one before left.
#pragma once

#include <stdint.h>

#include "draw/draw.h"

namespace draw_cases {

enum Kind : uint8_t { kZoomView, kRowSampled, kRowSampledOnBlack, kRowSampledOnPicture, kClear };

struct Frame {
  Kind kind;
  uint16_t first;   // zoom view: origin; row sampled: anchor
  uint16_t second;  // zoom view: zoom; row sampled: RowSkip
};

constexpr uint16_t kLastZoom = 64;

// Views that wrap: a zoom-1 row and a zoom-2 row that run past offset 65535, and one whose row
// starts themselves wrap.
constexpr Frame kMoreFrames[] = {
    {kZoomView, 65400, 1},
    {kZoomView, 65500, 2},
    {kZoomView, 60000, 3},
    {kZoomView, 0, 0},  // drawn as zoom 1
    {kRowSampled, kAnchorTop, 0},
    {kClear, 0, 0},
    {kRowSampled, kAnchorTop, 3},
    {kRowSampled, kAnchorBottom, 0},
    {kRowSampled, kAnchorBottom, 6},
    {kRowSampled, kAnchorTop, 200},
    {kRowSampled, kAnchorBottom, 256},
    {kRowSampled, kAnchorTop, 65535},
    {kRowSampled, kAnchorBottom, 65535},
    {kZoomView, 0, 2},
    {kRowSampledOnBlack, kAnchorTop, 2},
    {kZoomView, 0, 2},
    {kRowSampledOnBlack, kAnchorBottom, 12},
    {kZoomView, 0, 3},
    {kRowSampledOnPicture, kAnchorTop, 1},
    {kZoomView, 0, 3},
    {kRowSampledOnPicture, kAnchorBottom, 1},
};

constexpr uint16_t kFrames = kLastZoom + sizeof kMoreFrames / sizeof kMoreFrames[0];

// Frame n: zooms 1 to 64 first, each at an origin of its own inside the picture.
constexpr Frame FrameNumber(uint16_t n) {
  if (n < kLastZoom) {
    uint16_t zoom = n + 1;
    uint16_t column = (zoom * 37) % 160, row = (zoom * 23) % 100;
    return {kZoomView, static_cast<uint16_t>(row * 320 + column), zoom};
  }
  return kMoreFrames[n - kLastZoom];
}

inline void Draw(const Frame& frame) {
  switch (frame.kind) {
    case kZoomView:
      DrawZoomView(frame.first, frame.second);
      break;
    case kRowSampled:
      DrawRowSampled(static_cast<Anchor>(frame.first), frame.second);
      break;
    case kRowSampledOnBlack:
      DrawRowSampled(static_cast<Anchor>(frame.first), frame.second, kRowsBlack);
      break;
    case kRowSampledOnPicture:
      DrawRowSampled(static_cast<Anchor>(frame.first), frame.second, kRowsFromPicture);
      break;
    case kClear:
      ClearScreen();
      break;
  }
}

}  // namespace draw_cases
