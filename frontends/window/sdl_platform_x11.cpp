// SDL on Linux: X11 or Wayland, and Xlib's end of a lost connection said in the program's words.
#include <SDL.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "command_line/exit_codes.h"
#include "frontends/window/sdl_platform.h"

namespace {

// Xlib ends the program when the display's connection is lost, after this returns: said in a
// line of the program's own, with an exit code of its own, instead of Xlib's.
int WindowLost(Display*) {
  const char* name = program_invocation_short_name;
  constexpr char kText[] = ": the window is gone: its X display closed the connection\n";
  if (write(STDERR_FILENO, name, strlen(name)) < 0 || write(STDERR_FILENO, kText, strlen(kText))) {
    // Nothing more to say it with.
  }
  _exit(kExitWindowLost);
}

}  // namespace

void ChooseVideoDrivers() {
  // Wayland's library finds its socket through XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path;
  // without either it cannot connect, and prints a line of its own when SDL tries it.
  const char* wayland = getenv("WAYLAND_DISPLAY");
  if (getenv("XDG_RUNTIME_DIR") == nullptr && (wayland == nullptr || wayland[0] != '/')) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
  }
}

// An OpenGL renderer on a graphics card comes first; draw_path.h tells Mesa's on the processor.
bool WindowPixelsFirst() {
  return false;
}

void WatchDisplayConnection(const char* driver) {
  if (driver != nullptr && strcmp(driver, "x11") == 0) XSetIOErrorHandler(WindowLost);
}
