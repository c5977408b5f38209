// The window front end of a build without SDL: the program says how to run without it.
#include "command_line/exit_codes.h"
#include "frontends/window/run_window.h"

int RunWindow(ShowSession& session, const FrontEndSettings&) {
  session.EndRun(kExitBadUse, "this build has no window; run with --headless");
  return session.ExitCode();
}
