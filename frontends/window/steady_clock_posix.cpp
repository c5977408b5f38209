// The window's clock on Linux: CLOCK_MONOTONIC, slept on with an absolute deadline.
#include <errno.h>
#include <time.h>

#include "frontends/window/retrace_pacer.h"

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
