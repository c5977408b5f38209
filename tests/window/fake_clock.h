// A clock for the retrace grid that moves only when told to, or when slept on.
#pragma once

#include <vector>

#include "frontends/window/retrace_pacer.h"

class FakeClock : public RetraceClock {
 public:
  // Not zero: the grid starts wherever the clock happens to be.
  Nanoseconds now = 7'000'000'123;
  int nowCalls = 0;
  std::vector<Nanoseconds> sleeps;  // every deadline slept on, in order

  Nanoseconds Now() override {
    ++nowCalls;
    return now;
  }
  void SleepUntil(Nanoseconds moment) override {
    sleeps.push_back(moment);
    if (moment > now) now = moment;
  }
};
