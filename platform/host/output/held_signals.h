// Holding back the signals that end a program from a terminal or a service manager (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT) while outputs are written and placed, so that none is left
// half-done; those that arrive meanwhile are delivered when the hold ends.
#pragma once

#include <signal.h>

class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

// The signals above, for handlers that treat them all as a request to stop.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
