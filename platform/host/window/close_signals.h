// SIGINT, SIGTERM, SIGHUP and SIGQUIT as requests to close the window: each one is counted, and the
// window loop treats it like a click on the window's close button.
#pragma once

// Installs the handlers; the previous ones come back with RestoreCloseSignals.
void InstallCloseSignals();
void RestoreCloseSignals();
// The requests that arrived since the last call.
int TakeCloseSignals();
