// The window front end of a build without SDL: the program says how to run without it.
#include "command_line/exit_codes.h"
#include "frontends/window/run_window.h"

namespace {

constexpr char kNoWindow[] = "this build has no window; run with --headless";

}  // namespace

bool OpenScreensaverWindow(const FrontEndSettings&, std::string& error) {
  error = kNoWindow;
  return false;
}

int RunWindow(ShowSession& session, const FrontEndSettings&) {
  session.EndRun(kExitBadUse, kNoWindow);
  return session.ExitCode();
}
