// Blocking and unblocking the stop signals with the signal mask.
#include "platform/host/output/held_signals.h"

SignalsHeldBack::SignalsHeldBack() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kStopSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeldBack::~SignalsHeldBack() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}
