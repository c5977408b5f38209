// How a front end runs a session: what the program's options say about the run beyond the
// session's own settings. Every front end is started as
// int RunX(ShowSession&, const FrontEndSettings&).
#pragma once

#include <stdint.h>

#include <string>

struct FrontEndSettings {
  std::string recording;  // the --record output, named by the headless progress line; or empty
  int scale = 0;          // the window's first size, 320N x 240N; 0 lets the window choose
  bool fullscreen = false;
  // The screensaver: the show drawn into an X11 window of another program's (windowId) or into
  // the root window, with no input of its own; a stop signal ends the run at once.
  uint64_t windowId = 0;
  bool rootWindow = false;
  // Windows' screensaver: over every monitor, ending at once on a key, a click or a move of the
  // pointer. On Windows windowId is the window its preview goes inside.
  bool saver = false;
  bool Screensaver() const { return windowId != 0 || rootWindow; }
};
