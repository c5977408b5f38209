// SDL on Windows: its one video driver, and a window that knows the monitor's own pixels.
#include <SDL.h>

#include "frontends/window/sdl_platform.h"

void ChooseVideoDrivers() {
  // The picture sharp at the monitor's own pixels, not scaled again by Windows.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
}

// The painter's sharp picture in the window's own pixels, redrawn only where it changed, costs
// a few per cent of a core; Direct3D where it runs on the processor (Wine on a display without a
// graphics card, measured at 165 %) costs whole cores, and which it is cannot be told.
bool WindowPixelsFirst() {
  return true;
}

void WatchDisplayConnection(const char*) {}
