// The X11 window a screensaver draws into: one that another program made, or the root window,
// looked up on a connection of its own so that a window that is not there is a message, not
// Xlib's error handler ending the program.
#pragma once

#include <stdint.h>

#include <string>

// The window's id once it is known to exist (the root window's when root); false with a
// message otherwise.
bool FindXWindow(bool root, uint64_t id, uint64_t& found, std::string& error);
