// Starting the window front end on Windows: a window of its own (SDL), or KORVELIN.SCR's: its
// preview inside the window Windows gives it, or the show over every monitor.
#include <windows.h>

#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/run_window.h"
#include "frontends/window/saver_windows.h"
#include "frontends/window/window_loop.h"

bool OpenScreensaverWindow(const FrontEndSettings& settings, std::string& error) {
  if (settings.rootWindow) {
    error = "--root draws into X11's root window, which Windows has none of";
    return false;
  }
  if (!IsWindow(reinterpret_cast<HWND>(uintptr_t(settings.windowId)))) {
    error = "no window " + std::to_string(settings.windowId) + " to draw into";
    return false;
  }
  return true;
}

int RunWindow(ShowSession& session, const FrontEndSettings& settings) {
  std::string error;
  if (settings.Screensaver() && !OpenScreensaverWindow(settings, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  if (settings.Screensaver()) return RunSaverPreview(session, settings);
  if (settings.saver) return RunSaverCovering(session);
  return RunOwnWindow(session, settings);
}
