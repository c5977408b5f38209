// pacing_run SECONDS SCALE: the show in a real window for about SECONDS, with the data files in
// the current folder; prints the retraces per second achieved, the CPU time of the whole
// process as a share of the wall time, retraces of the grid that were missed, and how late the
// wake-ups from each sleep were.
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include "frontends/window/retrace_pacer.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"
#include "machine/pc.h"
#include "show/show.h"

namespace {

// The host's clock, noting how long after each deadline a sleep really ended.
class MeasuringClock : public SteadyClock {
 public:
  Nanoseconds worstLate = 0;
  double totalLate = 0;
  int sleeps = 0;

  void SleepUntil(Nanoseconds moment) override {
    SteadyClock::SleepUntil(moment);
    Nanoseconds late = Now() - moment;
    worstLate = std::max(worstLate, late);
    totalLate += static_cast<double>(late);
    ++sleeps;
  }
};

// The window, noting when the last retrace was shown.
class CountingWindow : public WindowSurface {
 public:
  CountingWindow(SdlWindow& window, SteadyClock& clock) : window_(window), clock_(clock) {}
  int presents = 0;
  Nanoseconds last = 0;

  void Present(const DisplayedFrame& frame) override {
    window_.Present(frame);
    last = clock_.Now();
    ++presents;
  }
  WindowInput Poll() override { return window_.Poll(); }

 private:
  SdlWindow& window_;
  SteadyClock& clock_;
};

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 10;
  int scale = argc > 2 ? atoi(argv[2]) : 3;
  if (seconds <= 0 || scale < 1 || scale > 16) {
    fprintf(stderr, "usage: pacing_run SECONDS SCALE\n");
    return 2;
  }
  SdlWindow window;
  std::string error;
  if (!window.Open({scale, false}, error)) {
    fprintf(stderr, "pacing_run: %s\n", error.c_str());
    return 2;
  }
  Pc pc(RunShow);
  pc.SetConsole([](ConsoleStream, std::string_view) {});
  MeasuringClock clock;
  CountingWindow counting(window, clock);
  ShowSession session(
      pc, {{}, static_cast<uint64_t>(std::lround(seconds * kRetracesPerKilosecond / 1000.0))}, {});

  double cpuBefore = CpuSeconds();
  RetracePacer pacer(clock);
  Nanoseconds start = pacer.RetraceTime(0);
  RunWindowLoop(session, counting, pacer);
  double wall = static_cast<double>(clock.Now() - start) / 1e9;
  double cpu = CpuSeconds() - cpuBefore;

  double shown = static_cast<double>(counting.last - start) / 1e9;
  printf(
      "%-13s %4d x %-4d  %7.3f retraces/s  CPU %5.1f%% of wall  missed %4lld  "
      "late mean %6.3f ms, worst %6.3f ms\n",
      window.DrawingName().c_str(), 320 * scale, 240 * scale, counting.presents / shown,
      100 * cpu / wall, static_cast<long long>(pacer.LastRetrace()) - counting.presents,
      clock.totalLate / std::max(clock.sleeps, 1) / 1e6,
      static_cast<double>(clock.worstLate) / 1e6);
  return 0;
}
