// The headless front end: runs the show in virtual time with scripted keystrokes, as fast as
// the machine goes, every retrace going to the session's frame sinks.
#pragma once

#include <string>

#include "platform/host/session/show_session.h"

// Runs the session to its end; returns the process's exit code. recording names the
// --record output, for the progress line a terminal shows; empty when there is none. With
// ownConsole false the program has set the machine's console itself.
int RunHeadless(ShowSession& session, const std::string& recording, bool hasOutputs,
                bool ownConsole = true);
