// Taking what the emulated VGA displays at a retrace.
#pragma once

#include "platform/host/frame/displayed_frame.h"
#include "platform/host/machine/vga.h"

// The display as it stands now.
void TakeDisplayedFrame(const Vga& vga, DisplayedFrame& frame);
