// Starting the window front end: a window of its own, or a screensaver's in another program's.
#include "frontends/window/run_window.h"

#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"
#include "frontends/window/x_window.h"

int RunWindow(ShowSession& session, const FrontEndSettings& settings) {
  std::string error;
  uint64_t foreign = 0;
  if (settings.Screensaver() &&
      !FindXWindow(settings.rootWindow, settings.windowId, foreign, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SdlWindow window;
  if (!window.Open({settings.scale, settings.fullscreen, foreign}, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  auto loop = settings.Screensaver() ? RunScreensaverLoop : RunWindowLoop;
  return loop(session, window, pacer);
}
