// The retrace grid from the window's start (machine/retrace_grid.h). The clock it sleeps on is
// the system's (steady_clock_posix.cpp, steady_clock_windows.cpp).
#include "frontends/window/retrace_pacer.h"

#include "machine/retrace_grid.h"

RetracePacer::RetracePacer(RetraceClock& clock) : clock_(clock), start_(clock.Now()) {}

Nanoseconds RetracePacer::RetraceTime(uint64_t k) const {
  return start_ + RetraceOffset(k);
}

uint64_t RetracePacer::FirstRetraceAfter(Nanoseconds moment) const {
  return ::FirstRetraceAfter(moment - start_);
}

uint64_t RetracePacer::WaitRetrace() {
  uint64_t k = FirstRetraceAfter(clock_.Now());
  if (k <= last_) k = last_ + 1;
  clock_.SleepUntil(RetraceTime(k));
  last_ = k;
  return k;
}
