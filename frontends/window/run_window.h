// The window front end as the program starts it: opens the window, runs the session in it on
// the retrace grid of the host's clock, and closes it.
#pragma once

#include "session/front_end_settings.h"
#include "session/show_session.h"

// Runs the session in a window; returns its exit code (2 when there is no display).
int RunWindow(ShowSession& session, const FrontEndSettings& settings);
