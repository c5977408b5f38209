// Counting close signals in a handler that only touches a lock-free atomic.
#include "platform/host/window/close_signals.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[2];

void CountSignal(int) {
  pending.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void InstallCloseSignals() {
  struct sigaction action = {};
  action.sa_handler = CountSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

void RestoreCloseSignals() {
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int TakeCloseSignals() {
  return pending.exchange(0, std::memory_order_relaxed);
}
