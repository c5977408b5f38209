// Steps the machine on a thread of its own, so that the window goes on handling its events and
// redrawing while one step of the show takes longer than a retrace.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/host/pc.h"

class MachineStepper {
 public:
  explicit MachineStepper(Pc& pc);
  // Waits for a step still under way, then ends the thread.
  ~MachineStepper();
  MachineStepper(const MachineStepper&) = delete;
  MachineStepper& operator=(const MachineStepper&) = delete;

  // Starts pc.Run(); the machine must not be touched until the step has ended.
  void Start();
  // Waits up to the time given; the step's event once it has ended.
  std::optional<PcEvent> WaitFor(std::chrono::nanoseconds time);

 private:
  void Loop();

  Pc& pc_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stepRequested_ = false;
  bool quitting_ = false;
  std::optional<PcEvent> result_;
  std::thread thread_;
};
