// The SDL2 window. Vsync stays off: the retrace grid, not the monitor, sets the pace, so a
// 60 Hz display shows the show at its own 70 Hz rate with an occasional frame unseen.
#include "platform/host/window/sdl_window.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "platform/host/window/close_signals.h"
#include "platform/host/window/key_input.h"
#include "platform/platform.h"

namespace {

constexpr int kMaxAutomaticScale = 4;
constexpr int kAspectHeight = 240;  // 320x200 shown at 4:3

// Whether the renderer's OpenGL is rasterised by the processor (Mesa's llvmpipe and softpipe,
// as on a machine without a graphics card or under a virtual display): that costs several
// times the processor time of SDL's own software renderer for the same picture.
bool OpenGlOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(name);
  return strstr(text, "llvmpipe") != nullptr || strstr(text, "softpipe") != nullptr ||
         strstr(text, "Software Rasterizer") != nullptr;
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) {
    RestoreCloseSignals();
    SDL_Quit();
  }
}

bool SdlWindow::Open(const WindowSettings& settings, std::string& error) {
  // The program counts SIGINT, SIGTERM, SIGHUP and SIGQUIT itself, and the close button alone is a
  // close request: SDL would otherwise turn each of them into a quit event as well.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Wayland's library finds its socket through XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path;
  // without either it cannot connect, and prints a line of its own when SDL tries it.
  const char* wayland = getenv("WAYLAND_DISPLAY");
  if (getenv("XDG_RUNTIME_DIR") == nullptr && (wayland == nullptr || wayland[0] != '/')) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() +
            "); run with --headless to run the show without a window";
    return false;
  }
  videoStarted_ = true;
  // Without X11 or Wayland, SDL falls back to a driver that draws nowhere; a window nobody
  // can see is no window, unless SDL_VIDEODRIVER asked for that driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool drawsNowhere =
      driver != nullptr && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
  if (drawsNowhere && getenv("SDL_VIDEODRIVER") == nullptr) {
    error =
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY reach none); run "
        "with --headless to run the show without a window";
    return false;
  }
  InstallCloseSignals();
  int scale = InitialScale(settings.scale);
  // Hidden until it is set up, so that nothing changes its size after it appears.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("KORVELIN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kAspectHeight * scale, flags);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr && getenv("SDL_RENDER_DRIVER") == nullptr &&
      OpenGlOnTheProcessor(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    // The window's pixels go straight to the display, not through OpenGL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ != nullptr) {
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  }
  if (frame_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "); run with --headless to run the show without a window";
    return false;
  }
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  pixels_.fill(0xFF000000u);  // black until the first retrace
  SDL_UpdateTexture(frame_, nullptr, pixels_.data(), kScreenWidth * sizeof(uint32_t));
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kAspectHeight);
  SDL_ShowWindow(window_);
  return true;
}

int SdlWindow::InitialScale(int requested) const {
  if (requested > 0) return requested;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  int fits = std::min(usable.w / kScreenWidth, usable.h / kAspectHeight);
  return std::clamp(fits, 1, kMaxAutomaticScale);
}

bool SdlWindow::PreparePrescaled(const ViewLayout& layout) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  int width = kScreenWidth * layout.prescaleX, height = kScreenHeight * layout.prescaleY;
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

void SdlWindow::Present(const DisplayedFrame& frame) {
  FrameToArgb(frame, pixels_.data());
  SDL_UpdateTexture(frame_, nullptr, pixels_.data(), kScreenWidth * sizeof(uint32_t));
  Refresh();
}

void SdlWindow::Refresh() {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  ViewLayout layout = FitPicture(outputWidth, outputHeight);
  SDL_Rect target = {layout.x, layout.y, layout.width, layout.height};

  // Without render targets the picture is drawn nearest-neighbour straight to its place.
  SDL_Texture* source = frame_;
  if (PreparePrescaled(layout) && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = prescaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

void SdlWindow::HandleKey(const SDL_KeyboardEvent& key, WindowInput& input) {
  switch (ClassifyKey(key.keysym.scancode, key.keysym.mod)) {
    case KeyAction::kNone:
      break;
    case KeyAction::kToggleFullscreen: {
      bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    }
    case KeyAction::kKeystroke:
      input.keystrokes.push_back(BiosKeystroke(key.keysym.scancode, key.keysym.sym));
      break;
  }
}

WindowInput SdlWindow::Poll() {
  WindowInput input;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) HandleKey(event.key, input);
    if (event.type == SDL_QUIT) ++input.closeRequests;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
      ++input.closeRequests;
    }
  }
  input.closeRequests += TakeCloseSignals();
  return input;
}
