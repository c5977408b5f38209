// The key schedule, retrace limit and run targets that the page passes as doubles, read into
// a session's terms for the show's module and the recorder's alike.
#pragma once

#include <stdint.h>

#include "session/show_session.h"

// The largest count the page can pass: a double holds every whole number up to 2^53 exactly.
constexpr uint64_t kLargestPageCount = uint64_t{1} << 53;

// keys: the retraces at which scripted keystrokes arrive; stop: the retrace limit. A value that
// is not a count (negative, fractional, NaN, past 2^53; the page passes -1 for none) is left out.
SessionSettings SettingsFromPage(double stop, const double* keys, int keyCount);

// The retrace to run until, as the page asks for it: a fractional one rounds up, none below 0.
uint64_t RetraceTarget(double target);
