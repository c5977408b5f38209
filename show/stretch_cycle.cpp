// The show's main loop: the four stretch effects, with the keyboard checked only after the two
// expansions, when a whole picture is on the screen.
#include "platform/platform.h"
#include "show/show.h"
#include "show/stretch_effects.h"

void RunStretchCycle() {
  for (;;) {
    ExpandFromBottom();
    if (KeyWaiting()) CloseShow();
    CollapseToTop();
    ExpandFromTop();
    if (KeyWaiting()) CloseShow();
    CollapseToBottom();
  }
}
