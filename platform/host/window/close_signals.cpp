// Counting close signals in a handler that only touches a lock-free atomic.
#include "platform/host/window/close_signals.h"

#include <signal.h>

#include <atomic>

#include "platform/host/output/held_signals.h"

namespace {

// Turns close signals into a count that can be polled: CountSignal adds to it, TakeCloseSignals
// empties it, and InstallCloseSignals saves the earlier actions that RestoreCloseSignals puts
// back.
std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr size_t kSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
struct sigaction previous[kSignalCount];

void CountSignal(int) {
  pending.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void InstallCloseSignals() {
  struct sigaction action = {};
  action.sa_handler = CountSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kStopSignals[i], &action, &previous[i]);
}

void RestoreCloseSignals() {
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
}

int TakeCloseSignals() {
  // Reading and zeroing are one atomic step, so a signal landing between them is not lost.
  return pending.exchange(0, std::memory_order_relaxed);
}
