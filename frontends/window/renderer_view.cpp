// Drawing through an SDL renderer. Without render targets the picture is drawn
// nearest-neighbour straight to its place.
#include "frontends/window/renderer_view.h"

#include "display/frame_colours.h"

// Uploads each new frame to a streaming texture and draws it to the output in one or two passes.
// Present drops a frame equal to the last one shown unless Invalidate came between; otherwise
// Refresh redraws, with PreparePrescaled supplying the intermediate target for the current output
// size. The view owns the renderer from its construction, so a failed Create destroys it through
// the destructor.
std::unique_ptr<RendererView> RendererView::Create(SDL_Renderer* renderer) {
  std::unique_ptr<RendererView> view(new RendererView(renderer));
  view->frame_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
  if (view->frame_ == nullptr) return nullptr;
  SDL_SetTextureScaleMode(view->frame_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(view->frame_, SDL_BLENDMODE_NONE);
  return view;
}

RendererView::~RendererView() {
  // Textures go first: SDL_DestroyRenderer frees those still attached, so destroying them
  // afterwards would use dead pointers.
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
}

std::string RendererView::Name() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown renderer";
  return info.name;
}

bool RendererView::PreparePrescaled(const ViewLayout& layout) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  int width = kScreenWidth * layout.prescaleX, height = kScreenHeight * layout.prescaleY;
  // The target is remade only when the enlargement changes: factors 3 and 4 give 960x800, kept
  // while a resize leaves them the same. After a failed creation the null pointer makes the next
  // call try again.
  if (prescaled_ != nullptr && width == prescaledWidth_ && height == prescaledHeight_) return true;
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
  if (prescaled_ == nullptr) return false;
  SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(prescaled_, SDL_BLENDMODE_NONE);
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  return true;
}

void RendererView::Present(const DisplayedFrame& frame) {
  if (shownValid_ && frame == shown_) return;
  shown_ = frame;
  shownValid_ = true;
  FrameToArgb(frame, pixels_.data());
  SDL_UpdateTexture(frame_, nullptr, pixels_.data(), kScreenWidth * sizeof(uint32_t));
  Refresh();
}

void RendererView::Refresh() {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  ViewLayout layout = FitPicture(outputWidth, outputHeight);
  SDL_Rect target = {layout.x, layout.y, layout.width, layout.height};

  SDL_Texture* source = frame_;
  if (PreparePrescaled(layout) && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    // Back to the window's output before the clear and final copy, which would otherwise land in
    // the enlargement.
    SDL_SetRenderTarget(renderer_, nullptr);
    source = prescaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
}
