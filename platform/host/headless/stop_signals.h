// SIGINT, SIGTERM, SIGHUP and SIGQUIT during a headless run with outputs: each only asks the
// run to stop at its next event, so that its outputs are removed rather than left half-written.
#pragma once

// Installs the handlers.
void CatchStopSignals();
// Whether one of the signals has arrived.
bool StopRequested();
