// SDL on Windows: its one video driver, and a window that knows the monitor's own pixels.
#include <SDL.h>

#include "frontends/window/sdl_platform.h"

void ChooseVideoDrivers() {
  // The picture sharp at the monitor's own pixels, not scaled again by Windows.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
}

void WatchDisplayConnection(const char*) {}
