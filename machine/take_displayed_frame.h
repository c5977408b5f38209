// Taking what the emulated VGA displays at a retrace.
#pragma once

#include "frame/displayed_frame.h"
#include "machine/vga.h"

// The display as it stands now.
void TakeDisplayedFrame(const Vga& vga, DisplayedFrame& frame);
