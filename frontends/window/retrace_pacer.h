// The window's retrace grid: retrace k begins at start + k / 70.086 s, as on a VGA whose
// timing never drifts, and a wait sleeps until the first retrace that begins after it starts.
// The clock is a parameter so that tests can drive the grid with a clock of their own.
#pragma once

#include <stdint.h>

#include "machine/vga.h"

// Nanoseconds on a monotonic clock, from any fixed origin.
using Nanoseconds = int64_t;

class RetraceClock {
 public:
  virtual ~RetraceClock() = default;
  virtual Nanoseconds Now() = 0;
  // Returns at the moment given or soon after, without using the processor meanwhile.
  virtual void SleepUntil(Nanoseconds moment) = 0;
};

// The host's monotonic clock, sleeping with an absolute deadline.
class SteadyClock : public RetraceClock {
 public:
  Nanoseconds Now() override;
  void SleepUntil(Nanoseconds moment) override;
};

class RetracePacer {
 public:
  // Retrace 0 begins now.
  explicit RetracePacer(RetraceClock& clock);

  // When retrace k begins: exact to the nanosecond below, so that no error accumulates.
  Nanoseconds RetraceTime(uint64_t k) const;
  // The first retrace that begins strictly after the moment given.
  uint64_t FirstRetraceAfter(Nanoseconds moment) const;
  // Sleeps until the first retrace that begins after now and returns its number. A late call
  // skips the retraces it missed; it never returns at once to catch up.
  uint64_t WaitRetrace();
  // The retrace the last wait returned at; 0 before the first.
  uint64_t LastRetrace() const { return last_; }

 private:
  RetraceClock& clock_;
  Nanoseconds start_;
  uint64_t last_ = 0;
};
