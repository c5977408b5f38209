// The stepping thread: one pc.Run() per request, its event handed back under the lock.
#include "platform/host/window/machine_stepper.h"

// Runs machine steps on a second thread: Start posts a request, Loop performs it, and WaitFor
// collects the event. The mutex guards both flags and the result, and thread_ is declared last so
// that they exist before Loop starts.
MachineStepper::MachineStepper(Pc& pc) : pc_(pc), thread_(&MachineStepper::Loop, this) {}

MachineStepper::~MachineStepper() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void MachineStepper::Start() {
  {
    std::lock_guard lock(mutex_);
    result_.reset();
    stepRequested_ = true;
  }
  changed_.notify_all();
}

std::optional<PcEvent> MachineStepper::WaitFor(std::chrono::nanoseconds time) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, time, [this] { return result_.has_value(); });
  return result_;
}

void MachineStepper::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stepRequested_ || quitting_; });
    if (quitting_) return;
    stepRequested_ = false;
    // Unlocked while the machine runs, so WaitFor can time out and return empty.
    lock.unlock();
    PcEvent event = pc_.Run();
    lock.lock();
    result_ = event;
    changed_.notify_all();
  }
}
