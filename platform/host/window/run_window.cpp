// Starting the window front end.
#include "platform/host/window/run_window.h"

#include <stdio.h>

#include "command_line/exit_codes.h"
#include "platform/host/window/retrace_pacer.h"
#include "platform/host/window/sdl_window.h"
#include "platform/host/window/window_loop.h"

int RunWindow(ShowSession& session, const Options& options) {
  SdlWindow window;
  std::string error;
  if (!window.Open({options.scale, options.fullscreen}, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunWindowLoop(session, window, pacer);
}
