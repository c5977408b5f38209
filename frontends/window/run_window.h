// The window front end as the program starts it: opens the window, runs the session in it on
// the retrace grid of the host's clock, and closes it.
#pragma once

#include <string>

#include "session/front_end_settings.h"
#include "session/show_session.h"

// The screensaver's window (settings.Screensaver()), opened and watched before anything else of
// the run, so that from then on its loss ends the run as a stop signal does, at any step. False
// with a message when there is none to draw into.
bool OpenScreensaverWindow(const FrontEndSettings& settings, std::string& error);

// Runs the session in a window (the screensaver's, opened first when it is not yet); returns
// its exit code (2 when there is no display).
int RunWindow(ShowSession& session, const FrontEndSettings& settings);

// The show in an SDL window of its own, at the settings' scale and full screen or not: the same
// on Linux and Windows; its exit code.
int RunOwnWindow(ShowSession& session, const FrontEndSettings& settings);
