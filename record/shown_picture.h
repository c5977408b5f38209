// A picture as the viewer sees it: colour indices and the colours they show. Recorders keep
// one to merge retraces that look alike, whatever their indices or unused colours.
#pragma once

#include <stdint.h>

#include <array>

#include "display/frame_colours.h"
#include "frame/displayed_frame.h"

struct ShownPicture {
  std::array<uint8_t, kScreenBytes> indices{};
  FrameColours colours{};

  void Take(const DisplayedFrame& frame, const FrameColours& shown);
  Rgb At(int pixel) const { return colours[indices[pixel]]; }
  // True when every pixel of frame, in the colours shown, looks as it does here.
  bool LooksLike(const DisplayedFrame& frame, const FrameColours& shown) const;
};
