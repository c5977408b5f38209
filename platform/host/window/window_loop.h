// The window front end's loop: steps the machine from event to event like the headless runner,
// but in real time. Every retrace waits for its moment on the retrace grid, is shown and goes
// to the frame sinks; while the show waits for a key, or takes long over a frame, the window
// is still redrawn and its events handled once per retrace, so that it never stops responding.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "platform/host/frame_sink.h"
#include "platform/host/options.h"
#include "platform/host/pc.h"
#include "platform/host/vga.h"
#include "platform/host/window/retrace_pacer.h"

// What the window's events amount to for the show.
struct WindowInput {
  std::vector<uint16_t> keystrokes;
  int closeRequests = 0;  // close button, SIGINT, SIGTERM
};

// A place to show the display and take input from: the SDL window, or a test's stand-in.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // Draws the display as it is now and shows it.
  virtual void Present(const Vga& vga) = 0;
  // Shows the last picture presented again, to the window's current size; a stand-in with
  // nothing to show leaves it out.
  virtual void Refresh() {}
  // Handles the pending events.
  virtual WindowInput Poll() = 0;
};

// The window was closed a second time before the show had ended: it ends at once.
constexpr int kExitClosedTwice = 130;

// Runs pc to its end; returns the process's exit code. The first close request becomes a
// keystroke, so the show ends through its closing sequence; a second ends the run at once,
// leaving every sink unfinished (and so its output absent). While one step of the machine
// takes longer than a retrace, the window is refreshed and its events taken once per retrace.
int RunWindowLoop(Pc& pc, WindowSurface& surface, RetracePacer& pacer, const Options& options,
                  std::vector<std::unique_ptr<FrameSink>>& sinks);
