// The stop signals on Linux, blocked in every thread from the start and read from one signalfd
// (stop_signals.cpp), and the waits for descriptors that end when one arrives.
#pragma once

#include <poll.h>
#include <signal.h>

#include "output/stop_signals.h"

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

namespace stop {

// Waits until fd is ready for events (poll's POLLIN or POLLOUT); false, with errno EINTR, once a
// stop signal has arrived. timeoutMs < 0 waits for ever; on a timeout true is returned with
// *timedOut set. Any thread.
bool Wait(int fd, short events, int timeoutMs = -1, bool* timedOut = nullptr);
// The same for several descriptors: true when any of them is ready.
bool Wait(pollfd* fds, int count, int timeoutMs = -1, bool* timedOut = nullptr);

}  // namespace stop
