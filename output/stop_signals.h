// The signals that end a program from a terminal or a service manager (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT). They are blocked in every thread from the start and read from one signalfd, so that
// they can never cut a program short between two steps of placing its outputs: a program asks
// whether one has come at the points where it may stop, and every wait for a slow reader or a
// child wakes up when one arrives.
#pragma once

#include <poll.h>
#include <signal.h>

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

namespace stop {

// The first thing each program does, before any thread, child or output exists: a closed
// standard descriptor is reopened (0 and 2 on /dev/null, 1 on a pipe with no reader, so that
// whatever the program prints there is a failed write and no output takes its number); SIGPIPE
// is ignored, so that a reader gone is a failed write; the stop signals are blocked.
void StartProgram();
// Whether standard output was closed when the program started.
bool StandardOutputWasClosed();

// Whether a stop signal has arrived that Take has not handed out. Main thread only.
bool Requested();
// The stop signals that arrived since the last call (a window counts each as a close request);
// waits no longer end for those. Main thread only.
int Take();

// Waits until fd is ready for events (poll's POLLIN or POLLOUT); false, with errno EINTR, once a
// stop signal has arrived. timeoutMs < 0 waits for ever; on a timeout true is returned with
// *timedOut set. Any thread.
bool Wait(int fd, short events, int timeoutMs = -1, bool* timedOut = nullptr);
// The same for several descriptors: true when any of them is ready.
bool Wait(pollfd* fds, int count, int timeoutMs = -1, bool* timedOut = nullptr);

}  // namespace stop
