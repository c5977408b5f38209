// Starting the window front end.
#include "platform/host/window/run_window.h"

#include "command_line/exit_codes.h"
#include "platform/host/window/retrace_pacer.h"
#include "platform/host/window/sdl_window.h"
#include "platform/host/window/window_loop.h"

// Opens the window and hands it, with a pacer on the steady clock, to the window loop; a failed
// opening ends the session with the error and returns its exit code.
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
