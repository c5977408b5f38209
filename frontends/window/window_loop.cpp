// The real-time loop of the window front end.
#include "frontends/window/window_loop.h"

#include "command_line/exit_codes.h"
#include "frontends/window/key_input.h"

int RunWindowLoop(ShowSession& session, WindowSurface& surface, RetracePacer& pacer) {
  int closes = 0;
  for (;;) {
    // The next retrace to show, or the show waiting for a key: either way the window goes on at
    // the retrace rate, showing the display as it stands.
    if (session.RunUntil(session.Retraces() + 1) == SessionEvent::kEnded) {
      return session.ExitCode();
    }
    pacer.WaitRetrace();
    surface.Present(session.Frame());
    WindowInput input = surface.Poll();
    for (uint16_t keystroke : input.keystrokes) session.PushKey(keystroke);
    if (input.closeRequests > 0 && closes == 0) session.PushKey(kCloseKeystroke);
    closes += input.closeRequests;
    if (closes >= 2) {
      session.EndRun(kExitClosedTwice, "closed a second time; ended without the closing sequence");
      return session.ExitCode();
    }
  }
}

int RunScreensaverLoop(ShowSession& session, WindowSurface& surface, RetracePacer& pacer) {
  for (;;) {
    if (session.RunUntil(session.Retraces() + 1) == SessionEvent::kEnded) {
      return session.ExitCode();
    }
    pacer.WaitRetrace();
    surface.Present(session.Frame());
    if (surface.Poll().closeRequests > 0) {
      session.EndRun(kExitDone, "");
      return session.ExitCode();
    }
  }
}
