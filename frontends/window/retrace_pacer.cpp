// The retrace grid from the window's start (machine/retrace_grid.h), and the clock it sleeps on.
#include "frontends/window/retrace_pacer.h"

#include <errno.h>
#include <time.h>

#include "machine/retrace_grid.h"

Nanoseconds SteadyClock::Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SteadyClock::SleepUntil(Nanoseconds moment) {
  timespec deadline;
  deadline.tv_sec = static_cast<time_t>(moment / 1000000000);
  deadline.tv_nsec = static_cast<long>(moment % 1000000000);
  // A signal cuts the sleep short; the deadline stays the same.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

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
