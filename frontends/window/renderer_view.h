// The display drawn through an SDL renderer (OpenGL on a graphics card): a 320x200 texture, a
// whole-number enlargement on a render target, then a smooth scale to the final size.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>

#include "display/view_layout.h"
#include "frontends/window/window_view.h"

class RendererView : public WindowView {
 public:
  // Takes the renderer over; null, with SDL's error set and the renderer gone, on failure.
  static std::unique_ptr<RendererView> Create(SDL_Renderer* renderer);
  ~RendererView() override;

  void Present(const DisplayedFrame& frame) override;
  void Invalidate() override { shownValid_ = false; }
  std::string Name() const override;

 private:
  explicit RendererView(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool PreparePrescaled(const ViewLayout& layout);
  void Refresh();

  SDL_Renderer* renderer_;
  SDL_Texture* frame_ = nullptr;      // 320x200, drawn with nearest-neighbour
  SDL_Texture* prescaled_ = nullptr;  // whole-number enlargement, drawn smooth to the final size
  int prescaledWidth_ = 0, prescaledHeight_ = 0;
  std::array<uint32_t, kScreenBytes> pixels_{};  // 0xFFRRGGBB, rows top first
  DisplayedFrame shown_;
  bool shownValid_ = false;
};
