// The headless front end: runs the show in virtual time with scripted keystrokes, as fast as
// the machine goes, every retrace going to the session's frame sinks.
#pragma once

#include "session/front_end_settings.h"
#include "session/show_session.h"

// Runs the session to its end; returns its exit code. A terminal shows how far a recording
// (settings.recording) has got.
int RunHeadless(ShowSession& session, const FrontEndSettings& settings);
