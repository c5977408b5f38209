// The stop signals: on Linux the signals that end a program from a terminal or a service manager
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT), on Windows the console's Ctrl+C, Ctrl+Break and close. They
// can never cut a program short between two steps of placing its outputs: a program asks whether
// one has come at the points where it may stop, and every wait for a slow reader or a child
// wakes up when one arrives (stop_waits.h on Linux).
#pragma once

namespace stop {

// The first thing each program does, before any thread, child or output exists: on Linux a
// closed standard descriptor is reopened (0 and 2 on /dev/null, 1 on a pipe with no reader, so
// that whatever the program prints there is a failed write and no output takes its number),
// SIGPIPE is ignored, so that a reader gone is a failed write, and the stop signals are blocked;
// on Windows the console's handler is set.
void StartProgram();
// Whether standard output was closed when the program started.
bool StandardOutputWasClosed();

// Whether a stop signal has arrived that Take has not handed out. Main thread only.
bool Requested();
// The stop signals that arrived since the last call (a window counts each as a close request);
// waits no longer end for those. Main thread only.
int Take();

// Waits timeoutMs; false, at once, when a stop signal arrives first. Any thread.
bool Pause(int timeoutMs);

}  // namespace stop
