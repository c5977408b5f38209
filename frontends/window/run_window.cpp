// Starting the window front end: a window of its own (SDL), or a screensaver's in another
// program's (Xlib).
#include "frontends/window/run_window.h"

#include <memory>

#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/window_loop.h"
#include "frontends/window/x_screensaver.h"

namespace {

// One screensaver a process, kept from the program's start to its end.
std::unique_ptr<XScreensaver> screensaver;

}  // namespace

bool OpenScreensaverWindow(const FrontEndSettings& settings, std::string& error) {
  if (screensaver == nullptr) {
    screensaver = XScreensaver::Open(settings.rootWindow, settings.windowId, error);
  }
  return screensaver != nullptr;
}

int RunWindow(ShowSession& session, const FrontEndSettings& settings) {
  if (!settings.Screensaver()) return RunOwnWindow(session, settings);
  std::string error;
  if (!OpenScreensaverWindow(settings, error)) {
    session.EndRun(kExitBadUse, error);
    return session.ExitCode();
  }
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunScreensaverLoop(session, *screensaver, pacer);
}
