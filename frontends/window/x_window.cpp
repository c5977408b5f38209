// Looking up the screensaver's window with Xlib.
#include "frontends/window/x_window.h"

#include <X11/Xlib.h>
#include <stdio.h>

namespace {

int ErrorsIgnored(Display*, XErrorEvent*) {
  return 0;
}

std::string Hex(uint64_t id) {
  char text[24];
  snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

}  // namespace

bool FindXWindow(bool root, uint64_t id, uint64_t& found, std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error = "no X display to draw into (DISPLAY reaches none)";
    return false;
  }
  Window window = root ? DefaultRootWindow(display) : static_cast<Window>(id);
  XWindowAttributes attributes;
  // A request's error comes back on the next round trip; XGetWindowAttributes makes one.
  XErrorHandler previous = XSetErrorHandler(ErrorsIgnored);
  bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (!exists) {
    error = "no window " + Hex(id) + " on the X display to draw into";
    return false;
  }
  found = window;
  return true;
}
