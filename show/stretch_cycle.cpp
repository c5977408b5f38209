// The show's main loop: the four stretch effects. The two expansions check the keyboard before
// their last frame, the whole picture, and end the show on it when a key waits.
#include "show/show.h"
#include "show/stretch_effects.h"

void RunStretchCycle() {
  for (;;) {
    ExpandFromBottom();
    CollapseToTop();
    ExpandFromTop();
    CollapseToBottom();
  }
}
