// Starting the window front end.
#include "platform/host/window/run_window.h"

#include <stdio.h>

#include "platform/host/headless.h"
#include "platform/host/pc.h"
#include "platform/host/window/retrace_pacer.h"
#include "platform/host/window/sdl_window.h"
#include "platform/host/window/window_loop.h"
#include "show/show.h"

int RunWindow(const Options& options, const ShowFiles& files,
              std::vector<std::unique_ptr<FrameSink>>& sinks) {
  SdlWindow window;
  std::string error;
  if (!window.Open({options.scale, options.fullscreen}, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  Pc pc(RunShow, files.folder);
  PutOnDrive(files, pc.drive());
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunWindowLoop(pc, window, pacer, options, sinks);
}
