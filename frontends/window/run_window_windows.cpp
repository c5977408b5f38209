// Starting the window front end on Windows: a window of its own (SDL). A screensaver's window
// is KORVELIN.SCR's matter on Windows, not an X11 window's.
#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/run_window.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"

bool OpenScreensaverWindow(const FrontEndSettings&, std::string& error) {
  error = "--window-id and --root draw into an X11 window, which Windows has none of";
  return false;
}

int RunWindow(ShowSession& session, const FrontEndSettings& settings) {
  std::string error;
  if (settings.Screensaver()) {
    OpenScreensaverWindow(settings, error);
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SdlWindow window;
  if (!window.Open({settings.scale, settings.fullscreen}, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunWindowLoop(session, window, pacer);
}
