// The SDL2 window: the emulated display shown at every retrace that changed it, at the 4:3
// shape, sharp, centred between black borders; key presses, Alt+Enter and the close button.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "frontends/window/window_loop.h"
#include "frontends/window/window_view.h"

struct WindowSettings {
  int scale = 0;  // initial size 320N x 240N; 0 picks the largest up to 4 that fits the desktop
  bool fullscreen = false;
};

class SdlWindow : public WindowSurface {
 public:
  SdlWindow() = default;
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window; false with a message when there is no display to open it on.
  bool Open(const WindowSettings& settings, std::string& error);
  // A screensaver's: SDL's window made from a window of the system's own (SDL_CreateWindowFrom),
  // or one without borders over the rectangle given, above the others, with no pointer shown.
  bool OpenFrom(void* native, std::string& error);
  bool OpenCovering(int x, int y, int width, int height, std::string& error);
  // From now on a key, a click or a move of the pointer by more than a few pixels is a close
  // request, and nothing else of the input counts.
  void EndOnAnyInput() { endOnAnyInput_ = true; }
  // The window is left for the process's end to take away: a screensaver ends at once, and
  // SDL's own teardown can take long (2 s under Wine without a window manager).
  void LeaveToExit() { leftToExit_ = true; }
  void Present(const DisplayedFrame& frame) override;
  WindowInput Poll() override;
  // How it draws: "window pixels", or the renderer's name ("opengl").
  std::string DrawingName() const;

 private:
  bool StartVideo(std::string& error);
  bool OpenOwn(const WindowSettings& settings, std::string& error);
  int InitialScale(int requested) const;
  // An OpenGL renderer on a graphics card, else the window's own pixels.
  std::unique_ptr<WindowView> OpenView();
  void HandleKey(const SDL_KeyboardEvent& key, WindowInput& input);
  void HandleWindowEvent(const SDL_WindowEvent& window, WindowInput& input);

  void HandleSaverEvent(const SDL_Event& event, WindowInput& input);
  bool videoStarted_ = false;
  bool endOnAnyInput_ = false;
  bool leftToExit_ = false;
  bool pointerSeen_ = false;
  int pointerX_ = 0, pointerY_ = 0;  // where the pointer was first seen
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowView> view_;
};
