// The window front end's loop: steps the session like the headless runner, but in real time.
// Every step waits for its moment on the retrace grid and is shown; while the show waits for a
// key the window is still redrawn and its events handled once per retrace, so that it never
// stops responding.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/displayed_frame.h"
#include "frontends/window/retrace_pacer.h"
#include "session/show_session.h"

// What the window's events amount to for the show.
struct WindowInput {
  std::vector<uint16_t> keystrokes;
  int closeRequests = 0;  // close button, SIGINT, SIGTERM
};

// A place to show the display and take input from: the SDL window, or a test's stand-in.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // Draws the frame and shows it.
  virtual void Present(const DisplayedFrame& frame) = 0;
  // Handles the pending events.
  virtual WindowInput Poll() = 0;
};

// Runs the session to its end; returns its exit code. The first close request
// becomes a keystroke, so the show ends through its closing sequence; a second ends the run at
// once, leaving every sink unfinished (and so its output absent).
int RunWindowLoop(ShowSession& session, WindowSurface& surface, RetracePacer& pacer);

// The screensaver's loop: keys and the pointer belong to the window's owner, so the events are
// taken and left unanswered; a stop signal (or a close) ends the run at once, with exit code 0
// and without the closing sequence.
int RunScreensaverLoop(ShowSession& session, WindowSurface& surface, RetracePacer& pacer);
