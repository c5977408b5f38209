// A way of drawing the display into the SDL window: the window's own pixels, or a renderer.
#pragma once

#include <string>

#include "frame/displayed_frame.h"

class WindowView {
 public:
  virtual ~WindowView() = default;
  // Draws the frame and shows it; a frame like the one on screen is neither drawn nor shown.
  virtual void Present(const DisplayedFrame& frame) = 0;
  // The window was resized or exposed: the next frame is drawn and shown in full.
  virtual void Invalidate() = 0;
  // "window pixels", or the renderer's name ("opengl").
  virtual std::string Name() const = 0;
};
