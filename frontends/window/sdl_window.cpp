// The SDL2 window. Vsync stays off: the retrace grid, not the monitor, sets the pace, so a
// 60 Hz display shows the show at its own 70 Hz rate with an occasional frame unseen.
#include "frontends/window/sdl_window.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "command_line/exit_codes.h"
#include "frontends/window/draw_path.h"
#include "frontends/window/key_input.h"
#include "frontends/window/renderer_view.h"
#include "frontends/window/sdl_platform.h"
#include "frontends/window/surface_view.h"
#include "output/stop_signals.h"
#include "platform/platform.h"

namespace {

constexpr int kMaxAutomaticScale = 4;
constexpr int kAspectHeight = 240;  // 320x200 shown at 4:3

// The OpenGL renderer string of the renderer just made (whose context is current), or null.
const char* GlRendererString() {
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return reinterpret_cast<const char*>(name);
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (leftToExit_) return;
  view_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_Quit();
}

bool SdlWindow::Open(const WindowSettings& settings, std::string& error) {
  return StartVideo(error) && OpenOwn(settings, error);
}

bool SdlWindow::StartVideo(std::string& error) {
  // The program counts SIGINT, SIGTERM, SIGHUP and SIGQUIT itself, and the close button alone is a
  // close request: SDL would otherwise turn each of them into a quit event as well.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  ChooseVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() +
            "); run with --headless to run the show without a window";
    return false;
  }
  videoStarted_ = true;
  WatchDisplayConnection(SDL_GetCurrentVideoDriver());
  return true;
}

bool SdlWindow::OpenOwn(const WindowSettings& settings, std::string& error) {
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
  int scale = InitialScale(settings.scale);
  // Hidden until it is set up, so that nothing changes its size after it appears.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("KORVELIN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kAspectHeight * scale, flags);
  if (window_ != nullptr) view_ = OpenView();
  if (view_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "); run with --headless to run the show without a window";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kAspectHeight);
  SDL_ShowWindow(window_);
  return true;
}

bool SdlWindow::OpenFrom(void* native, std::string& error) {
  if (!StartVideo(error)) return false;
  window_ = SDL_CreateWindowFrom(native);
  if (window_ != nullptr) view_ = OpenView();
  if (view_ == nullptr) error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
  return view_ != nullptr;
}

bool SdlWindow::OpenCovering(int x, int y, int width, int height, std::string& error) {
  if (!StartVideo(error)) return false;
  window_ = SDL_CreateWindow("KORVELIN", x, y, width, height,
                             SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN);
  if (window_ != nullptr) view_ = OpenView();
  if (view_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  return true;
}

void SdlWindow::HandleSaverEvent(const SDL_Event& event, WindowInput& input) {
  // A pointer that trembles, or one the window finds under it as it appears, is no move.
  constexpr int kStillPixels = 4;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_QUIT:
      ++input.closeRequests;
      break;
    case SDL_MOUSEMOTION:
      if (!pointerSeen_) {
        pointerSeen_ = true;
        pointerX_ = event.motion.x - event.motion.xrel;
        pointerY_ = event.motion.y - event.motion.yrel;
      }
      if (abs(event.motion.x - pointerX_) > kStillPixels ||
          abs(event.motion.y - pointerY_) > kStillPixels) {
        ++input.closeRequests;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) ++input.closeRequests;
      if (event.window.event != SDL_WINDOWEVENT_CLOSE) view_->Invalidate();
      break;
    default:
      break;
  }
}

int SdlWindow::InitialScale(int requested) const {
  if (requested > 0) return requested;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  int fits = std::min(usable.w / kScreenWidth, usable.h / kAspectHeight);
  return std::clamp(fits, 1, kMaxAutomaticScale);
}

std::unique_ptr<WindowView> SdlWindow::OpenView() {
  const char* requested = getenv("SDL_RENDER_DRIVER");
  bool pixelsAsked =
      requested != nullptr ? strcmp(requested, "software") == 0 : WindowPixelsFirst();
  SDL_Renderer* renderer = pixelsAsked ? nullptr : SDL_CreateRenderer(window_, -1, 0);
  SDL_RendererInfo info;
  const char* name = nullptr;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) name = info.name;
  const char* gl =
      name != nullptr && strncmp(name, "opengl", 6) == 0 ? GlRendererString() : nullptr;
  if (ChooseDrawPath(requested, name, gl) == DrawPath::kRenderer) {
    return RendererView::Create(renderer);
  }
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  // The window's pixels go straight to the display, not through a renderer of SDL's own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<WindowView> view = SurfaceView::Create(window_);
  if (view != nullptr || pixelsAsked) return view;
  // No pixels to draw into: any renderer SDL can make, at whatever cost.
  renderer = SDL_CreateRenderer(window_, -1, 0);
  if (renderer == nullptr) return nullptr;
  return RendererView::Create(renderer);
}

void SdlWindow::Present(const DisplayedFrame& frame) {
  view_->Present(frame);
}

std::string SdlWindow::DrawingName() const {
  return view_ != nullptr ? view_->Name() : "none";
}

void SdlWindow::HandleKey(const SDL_KeyboardEvent& key, WindowInput& input) {
  WindowKeyPress press = PressOf(key.keysym);
  switch (press.meaning) {
    case KeyMeaning::kNothing:
    case KeyMeaning::kBrowser:  // only a browser's keys have it
      break;
    case KeyMeaning::kToggleFullscreen: {
      bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    }
    case KeyMeaning::kKeystroke:
      input.keystrokes.push_back(press.keystroke);
      break;
  }
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& window, WindowInput& input) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      ++input.closeRequests;
      break;
    // What was shown may be lost or of another size: all of it again with the next retrace.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      view_->Invalidate();
      break;
    default:
      break;
  }
}

WindowInput SdlWindow::Poll() {
  WindowInput input;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (endOnAnyInput_) {
      HandleSaverEvent(event, input);
      continue;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) HandleKey(event.key, input);
    if (event.type == SDL_QUIT) ++input.closeRequests;
    if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event.window, input);
  }
  input.closeRequests += stop::Take();
  return input;
}
