// The two palettes and everything that reaches the DAC: loading a quarter of the colours and
// the fade of WorkingPalette towards TargetPalette.
#pragma once

#include <stdint.h>

#include "picture/screen.h"

using picture::kPaletteBytes;

// What the DAC was last given; all zero at start.
extern uint8_t WorkingPalette[kPaletteBytes];
// Where a fade goes.
extern uint8_t TargetPalette[kPaletteBytes];

// Loads colours first .. first + 63 from WorkingPalette into the DAC; first is 0, 64, 128 or 192.
void SetPaletteQuarter(uint8_t first);
// 63 passes, each moving every component one step towards TargetPalette and loading the four
// quarters on four retraces: 252 retraces in all.
constexpr uint8_t kFadeSteps = 63;
constexpr uint16_t kPaletteQuarters = 4;
constexpr uint16_t kFadeRetraces = kFadeSteps * kPaletteQuarters;
void FadePalette();
// Keeps the six bits of each TargetPalette byte that the DAC holds.
void KeepDacBits();
