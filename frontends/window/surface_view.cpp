// Drawing into the window surface: the colours mapped to its format once a frame, the painter
// at the surface's size, and SDL_UpdateWindowSurfaceRects for what it drew.
#include "frontends/window/surface_view.h"

#include "display/frame_colours.h"

namespace {

// Four bytes a pixel, each channel a whole byte: what the painter blends byte by byte.
bool EightBitChannels(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
         format->Bloss == 0 && format->Rshift % 8 == 0 && format->Gshift % 8 == 0 &&
         format->Bshift % 8 == 0 && (format->Amask == 0 || format->Ashift % 8 == 0);
}

}  // namespace

std::unique_ptr<SurfaceView> SurfaceView::Create(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::unique_ptr<SurfaceView>(new SurfaceView(window));
}

SurfaceView::~SurfaceView() {
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
}

SDL_Surface* SurfaceView::DrawingSurface(SDL_Surface* window) {
  if (EightBitChannels(window->format)) return window;
  if (canvas_ != nullptr && (canvas_->w != window->w || canvas_->h != window->h)) {
    SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
  }
  if (canvas_ == nullptr) {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888);
  }
  return canvas_;
}

void SurfaceView::Present(const DisplayedFrame& frame) {
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return;
  if (window != shownOn_) painter_.Invalidate();  // SDL made a new one: its pixels are not ours
  shownOn_ = window;
  SDL_Surface* target = DrawingSurface(window);
  if (target == nullptr) return;
  FrameColours colours = DisplayedColours(frame);
  PixelColours pixels;
  for (int i = 0; i < kDacColours; ++i) {
    pixels[i] = SDL_MapRGB(target->format, colours[i].red, colours[i].green, colours[i].blue);
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  const std::vector<PaintedRect>& painted =
      painter_.Paint(frame.indices.data(), pixels,
                     {static_cast<uint8_t*>(target->pixels), target->pitch, target->w, target->h,
                      SDL_MapRGB(target->format, 0, 0, 0)});
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (painted.empty()) return;
  rects_.clear();
  for (const PaintedRect& rect : painted) {
    rects_.push_back({rect.x, rect.y, rect.width, rect.height});
    if (target != window) {
      SDL_Rect into = rects_.back();
      SDL_BlitSurface(target, &rects_.back(), window, &into);
    }
  }
  if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0) {
    painter_.Invalidate();  // sent nothing: try all of it again with the next frame
  }
}
