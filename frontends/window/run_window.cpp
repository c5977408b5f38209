// Starting the window front end.
#include "frontends/window/run_window.h"

#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"

int RunWindow(ShowSession& session, const Settings& settings) {
  SdlWindow window;
  std::string error;
  if (!window.Open({settings.scale, settings.fullscreen}, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunWindowLoop(session, window, pacer);
}
