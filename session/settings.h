// How a front end runs a session: what the program's options say about the run beyond the
// session's own settings. Every front end is started as int RunX(ShowSession&, const Settings&).
#pragma once

#include <string>

struct Settings {
  std::string recording;  // the --record output, named by the headless progress line; or empty
  int scale = 0;          // the window's first size, 320N x 240N; 0 lets the window choose
  bool fullscreen = false;
  // The program keeps the show's text on standard output itself, to write it after an output
  // that goes there; the front end leaves the machine's console as it is.
  bool showTextHeld = false;
};
