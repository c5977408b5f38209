// The retrace grid: retrace k begins k / 70.086 s after retrace 0, computed from retrace 0 for
// every k in whole nanoseconds, so that rounding never adds up. The window's pacer and the web
// page both count retraces by it.
#pragma once

#include <stdint.h>

#include "machine/vga.h"

// Nanoseconds from the start of retrace 0 to the start of retrace k, rounded down.
inline int64_t RetraceOffset(uint64_t k) {
  constexpr unsigned __int128 kNanosecondsPerKilosecond = 1000000000000;
  return static_cast<int64_t>(k * kNanosecondsPerKilosecond / kRetracesPerKilosecond);
}

// The first retrace that begins strictly after `elapsed` nanoseconds from the start of retrace 0.
inline uint64_t FirstRetraceAfter(int64_t elapsed) {
  if (elapsed < 0) return 0;
  constexpr unsigned __int128 kNanosecondsPerKilosecond = 1000000000000;
  unsigned __int128 exact = static_cast<uint64_t>(elapsed);
  // The last retrace at or before it by exact arithmetic; RetraceOffset's rounding down can leave
  // the next one at the moment itself, hence the loop, which runs at most twice.
  uint64_t k = static_cast<uint64_t>(exact * kRetracesPerKilosecond / kNanosecondsPerKilosecond);
  while (RetraceOffset(k) <= elapsed) ++k;
  return k;
}
