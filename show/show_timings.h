// The show's pace in retraces, from the tables and loops it runs on: where its first turn of the
// stretch cycle ends and how long a key can take to end it, for the page's recording.
#pragma once

#include <stdint.h>

#include "palette/palette.h"
#include "show/camera_path.h"
#include "show/stretch_effects.h"

// The camera path draws one frame a retrace.
constexpr uint64_t kPathRetraces = PathFrames();
// The first key check comes with the path's first frame, after the fade-in.
constexpr uint64_t kFirstKeyCheck = kFadeRetraces + 1;
// A turn: ExpandFromBottom, CollapseToTop, ExpandFromTop, CollapseToBottom.
constexpr uint64_t kTurnRetraces = 2 * (kExpansionRetraces + kCollapseRetraces);
constexpr uint64_t kFirstTurnEnd = kFadeRetraces + kPathRetraces + kTurnRetraces;
// The cycle checks after each expansion, so a key that comes just after a check waits the rest
// of a collapse and an expansion to be seen; the fade-out follows.
constexpr uint64_t kLongestKeyToEnd = kCollapseRetraces + kExpansionRetraces - 1 + kFadeRetraces;
