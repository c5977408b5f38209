// The SDL2 window: the emulated display drawn into a texture at every retrace and shown at the
// 4:3 shape, sharp, centred between black borders; key presses, Alt+Enter and the close button.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

#include "platform/host/window/view_layout.h"
#include "platform/host/window/window_loop.h"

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
  // The renderer SDL chose, e.g. "opengl" or "software".
  std::string RendererName() const;

 private:
  int InitialScale(int requested) const;
  void Refresh();
  bool PreparePrescaled(const ViewLayout& layout);
  void HandleKey(const SDL_KeyboardEvent& key, WindowInput& input);

  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;      // 320x200, drawn with nearest-neighbour
  SDL_Texture* prescaled_ = nullptr;  // whole-number enlargement, drawn smooth to the final size
  int prescaledWidth_ = 0, prescaledHeight_ = 0;
  std::array<uint32_t, kScreenBytes> pixels_{};  // 0xFFRRGGBB, rows top first
};
