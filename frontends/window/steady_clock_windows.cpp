// The window's clock on Windows: the performance counter, slept on with a high-resolution
// waitable timer (Windows 10 1803 on); where there is none, a timer with the system's tick at
// 1 ms (timeBeginPeriod), so that a 14.27 ms retrace is not rounded to the 15.6 ms tick.
#include <windows.h>

#include "frontends/window/retrace_pacer.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

struct Timer {
  HANDLE handle = nullptr;
  bool coarse = false;  // the tick set to 1 ms instead
  Timer() {
    handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (handle == nullptr) {
      coarse = true;
      timeBeginPeriod(1);
      handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
  }
  ~Timer() {
    if (handle != nullptr) CloseHandle(handle);
    if (coarse) timeEndPeriod(1);
  }
};

int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace

Nanoseconds SteadyClock::Now() {
  static const int64_t frequency = CounterFrequency();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  int64_t ticks = now.QuadPart;
  return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

void SteadyClock::SleepUntil(Nanoseconds moment) {
  static Timer timer;
  for (Nanoseconds now = Now(); now < moment; now = Now()) {
    // A relative due time, in 100 ns units (negative); the loop takes up any early wake.
    LARGE_INTEGER due;
    due.QuadPart = -((moment - now + 99) / 100);
    if (timer.handle == nullptr ||
        !SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
      Sleep(DWORD((moment - now) / 1000000));
      continue;
    }
    WaitForSingleObject(timer.handle, INFINITE);
  }
}
