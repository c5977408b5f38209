// The colours the video BIOS loads into the DAC when it sets a mode.
#pragma once

#include "machine/dac.h"

// Mode 13h: 16 text colours, 16 greys, nine 24-colour hue wheels, 8 black.
const DacColours& DefaultGraphicsColours();
// Mode 03h: the 64 EGA colours in the first 64 registers, the rest black.
const DacColours& DefaultTextColours();
