// The palettes, quarter loads and the fade.
#include "palette/palette.h"

#include "platform/platform.h"

// Holds the two palettes and moves one towards the other: FadePalette steps a quarter of
// WorkingPalette, waits for a retrace, then sends that quarter to the DAC's ports.
uint8_t WorkingPalette[kPaletteBytes];
uint8_t TargetPalette[kPaletteBytes];

namespace {

constexpr uint16_t kQuarterBytes = 192;

void StepTowardsTarget(uint16_t first, uint16_t end) {
  for (uint16_t i = first; i < end; ++i) {
    // Signed, as the DAC's 0..63 values are compared.
    int8_t working = static_cast<int8_t>(WorkingPalette[i]);
    int8_t target = static_cast<int8_t>(TargetPalette[i]);
    if (working < target) {
      ++WorkingPalette[i];
    } else if (working > target) {
      --WorkingPalette[i];
    }
  }
}

}  // namespace

void SetPaletteQuarter(uint8_t first) {
  // The index is written once, since the DAC moves to the next colour by itself after three data
  // bytes.
  OutPort(kDacIndexPort, first);
  const uint8_t* colour = WorkingPalette + 3 * first;
  for (uint16_t i = 0; i < kQuarterBytes; ++i) OutPort(kDacDataPort, colour[i]);
}

void FadePalette() {
  for (uint8_t step = 0; step < kFadeSteps; ++step) {
    for (uint16_t quarter = 0; quarter < kPaletteQuarters; ++quarter) {
      uint16_t first = quarter * kQuarterBytes;
      StepTowardsTarget(first, first + kQuarterBytes);
      WaitRetrace();
      // A colour number, not a byte offset: quarter 2 starts at byte 384 but colour 128.
      SetPaletteQuarter(static_cast<uint8_t>(quarter * 64));
    }
  }
}

void KeepDacBits() {
  // Unmasked, 0xFF would compare as -1 in StepTowardsTarget; masked, it is 63.
  for (uint16_t i = 0; i < kPaletteBytes; ++i) TargetPalette[i] &= 0x3F;
}
