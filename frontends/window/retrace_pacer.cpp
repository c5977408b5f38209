// The retrace grid, computed from the start for every retrace so that rounding never adds up.
#include "frontends/window/retrace_pacer.h"

#include <errno.h>
#include <time.h>

namespace {

constexpr unsigned __int128 kNanosecondsPerKilosecond = 1000000000000;

}  // namespace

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
  unsigned __int128 offset = k * kNanosecondsPerKilosecond / kRetracesPerKilosecond;
  return start_ + static_cast<Nanoseconds>(offset);
}

uint64_t RetracePacer::FirstRetraceAfter(Nanoseconds moment) const {
  if (moment < start_) return 0;
  unsigned __int128 elapsed = static_cast<uint64_t>(moment - start_);
  // The last retrace at or before the moment by exact arithmetic; rounding RetraceTime down
  // can leave the next one at the moment itself, hence the loop, which runs at most twice.
  uint64_t k = static_cast<uint64_t>(elapsed * kRetracesPerKilosecond / kNanosecondsPerKilosecond);
  while (RetraceTime(k) <= moment) ++k;
  return k;
}

uint64_t RetracePacer::WaitRetrace() {
  uint64_t k = FirstRetraceAfter(clock_.Now());
  if (k <= last_) k = last_ + 1;
  clock_.SleepUntil(RetraceTime(k));
  last_ = k;
  return k;
}
