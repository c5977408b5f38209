// Taking a retrace's display.
#include "machine/take_displayed_frame.h"

#include <string.h>

void TakeDisplayedFrame(const Vga& vga, DisplayedFrame& frame) {
  frame.mode = vga.Mode();
  if (vga.InGraphicsMode()) {
    memcpy(frame.indices.data(), vga.Screen(), kScreenBytes);
  } else {
    // Outside graphics mode every pixel is index 0, so nothing of an earlier frame stays behind.
    frame.indices.fill(0);
  }
  frame.dac = vga.dac().Colours();
}
