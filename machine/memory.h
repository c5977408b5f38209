// The emulated PC's memory that the show reaches only through primitives: the mode 13h
// framebuffer and the 64 KiB segment that holds Picture.
#pragma once

#include <stdint.h>

#include "picture/screen.h"

extern uint8_t ScreenMemory[picture::kScreenBytes];
// All 64 KiB of offsets, so that no 16-bit offset can read outside it.
extern uint8_t PictureMemory[65536];
