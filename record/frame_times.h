// When each retrace begins, on the clocks recordings keep: milliseconds for WebP, microseconds
// for the page's video, and the 2-centisecond grid of a GIF. Every time is computed from a
// retrace's number, never summed from earlier delays, so no rounding ever accumulates.
#pragma once

#include <stdint.h>

#include "machine/vga.h"

// The start of retrace n (from 0, the recording's first) in milliseconds, rounded to nearest.
// Consecutive retraces are 14 or 15 ms apart.
constexpr uint64_t RetraceMilliseconds(uint64_t n) {
  return (n * 2000000 + kRetracesPerKilosecond) / (2 * kRetracesPerKilosecond);
}

// The same in microseconds, for encoders that take them (the page's video).
constexpr uint64_t RetraceMicroseconds(uint64_t n) {
  return (n * 2000000000 + kRetracesPerKilosecond) / (2 * kRetracesPerKilosecond);
}

// A GIF's frames sit on a grid of 2 centiseconds: browsers play any shorter delay slowly.
constexpr uint64_t kGifGridCentiseconds = 2;
// Grid points per kilosecond: 50 a second.
constexpr uint64_t kGifGridPerKilosecond = 100000 / kGifGridCentiseconds;

// The first grid point at or after the start of retrace n: ceil(n / 70.086 s * 50 / s).
constexpr uint64_t FirstGridPointFrom(uint64_t n) {
  return (n * kGifGridPerKilosecond + kRetracesPerKilosecond - 1) / kRetracesPerKilosecond;
}

// The retrace on display at grid point j: the last one begun by then.
constexpr uint64_t RetraceAtGridPoint(uint64_t j) {
  return j * kRetracesPerKilosecond / kGifGridPerKilosecond;
}

// How many grid points a recording of n retraces lasts: its length rounded to the nearest
// point, so that the GIF's length is within a centisecond of the show's. Never more than
// FirstGridPointFrom(n), the points at which one of the n retraces is on display.
constexpr uint64_t GridPointsOfShow(uint64_t n) {
  return (n * 2 * kGifGridPerKilosecond + kRetracesPerKilosecond) / (2 * kRetracesPerKilosecond);
}
