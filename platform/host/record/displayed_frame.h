// What a retrace shows, as the recorders and the screenshot tool see it: 320x200 colour indices
// and the DAC's colours, and the same as 8-bit RGB.
#pragma once

#include <stdint.h>

#include "platform/host/dac.h"
#include "platform/host/vga.h"

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
constexpr int kFramePixels = kFrameWidth * kFrameHeight;
constexpr int kFrameRgbBytes = 3 * kFramePixels;

// The retrace rate of mode 13h, as a fraction: 70086 retraces in 1000 seconds.
constexpr uint64_t kVgaRetracesPerKilosecond = 70086;

// The colour indices on screen: the framebuffer in graphics mode, all zero in text mode (as
// the capture records it).
const uint8_t* DisplayedIndices(const Vga& vga);

// indices (kFramePixels) through dac (768 six-bit bytes) into rgb (kFrameRgbBytes).
void IndicesToRgb(const uint8_t* indices, const uint8_t* dac, uint8_t* rgb);
