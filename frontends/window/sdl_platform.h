// What SDL's window needs of the system it runs on: Linux's display servers (sdl_platform_x11.cpp)
// or Windows' (sdl_platform_windows.cpp).
#pragma once

// Before SDL starts its video: which of its drivers to try.
void ChooseVideoDrivers();
// Whether the window's own pixels come before any renderer when SDL_RENDER_DRIVER asks for none.
bool WindowPixelsFirst();
// Once it has: a display connection that is lost ends the program with a line of its own.
void WatchDisplayConnection(const char* driver);
