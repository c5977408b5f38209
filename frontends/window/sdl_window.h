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

  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowView> view_;
};
