// The display drawn straight into the window's own pixels (SDL's window surface) at their final
// size, and only the rows that changed sent to the display.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "display/frame_painter.h"
#include "frontends/window/window_view.h"

class SurfaceView : public WindowView {
 public:
  // Null, with SDL's error set, when the window has no surface to draw into.
  static std::unique_ptr<SurfaceView> Create(SDL_Window* window);
  ~SurfaceView() override;

  void Present(const DisplayedFrame& frame) override;
  void Invalidate() override { painter_.Invalidate(); }
  std::string Name() const override { return "window pixels"; }

 private:
  explicit SurfaceView(SDL_Window* window) : window_(window) {}
  SDL_Surface* DrawingSurface(SDL_Surface* window);

  SDL_Window* window_;
  FramePainter painter_;
  // Where the window's pixels are not 32 bits with 8 bits a channel: drawn here, then
  // converted into them by SDL.
  SDL_Surface* canvas_ = nullptr;
  SDL_Surface* shownOn_ = nullptr;
  std::vector<SDL_Rect> rects_;
};
