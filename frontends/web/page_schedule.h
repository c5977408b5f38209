// The key schedule and retrace limit that the page passes as doubles, read into a session's
// settings for the show's module and the recorder's alike.
#pragma once

#include "session/show_session.h"

// keys: the retraces at which scripted keystrokes arrive; stop: the retrace limit. A value that
// is not a count (negative, fractional, NaN, past 2^53; the page passes -1 for none) is left out.
SessionSettings SettingsFromPage(double stop, const double* keys, int keyCount);
