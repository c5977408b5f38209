// A handler that only sets a flag; restarted system calls keep the outputs' writes whole.
#include "platform/host/headless/stop_signals.h"

#include <signal.h>

#include "platform/host/output/held_signals.h"

namespace {

volatile sig_atomic_t requested = 0;

void Request(int) {
  requested = 1;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = Request;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

bool StopRequested() {
  return requested != 0;
}
