// What SDL's window needs of the system it runs on: Linux's display servers (sdl_platform_x11.cpp)
// or Windows' (sdl_platform_windows.cpp).
#pragma once

// Before SDL starts its video: which of its drivers to try.
void ChooseVideoDrivers();
// Once it has: a display connection that is lost ends the program with a line of its own.
void WatchDisplayConnection(const char* driver);
