// The show in an SDL window of its own, on the retrace grid of the host's steady clock.
#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/run_window.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"

int RunOwnWindow(ShowSession& session, const FrontEndSettings& settings) {
  std::string error;
  SdlWindow window;
  if (!window.Open({settings.scale, settings.fullscreen}, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunWindowLoop(session, window, pacer);
}
