// Windows' screensaver windows (KORVELIN.SCR): the preview inside another program's window, and
// the show over every monitor.
#pragma once

#include "session/front_end_settings.h"
#include "session/show_session.h"

// Inside settings.windowId, filling it, until it goes.
int RunSaverPreview(ShowSession& session, const FrontEndSettings& settings);
// Over the virtual screen, until a key, a click or a move of the pointer.
int RunSaverCovering(ShowSession& session);
