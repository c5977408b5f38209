// The window front end of a build without SDL: the program says how to run without it.
#include <stdio.h>

#include "command_line/exit_codes.h"
#include "platform/host/window/run_window.h"

int RunWindow(ShowSession&, const Options&) {
  fputs("korvelin: this build has no window; run with --headless\n", stderr);
  return kExitBadUse;
}
