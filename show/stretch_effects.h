// The four stretch effects, each a run of row-sampled frames ten retraces apart. An expansion
// ends the show on its last frame when a key waits; otherwise it leaves that frame to the
// collapse that follows, whose first frame shows it in the rows the collapse leaves out.
#pragma once

#include <stdint.h>

#include "picture/screen.h"

void ExpandFromTop();
void CollapseToTop();
void ExpandFromBottom();
void CollapseToBottom();

// An effect's pace: RowSkip, every other picture row left out at 1, halves from the picture's
// rows to 0 in an expansion and doubles from 1 until it passes them in a collapse, a frame
// every ten retraces.
constexpr uint16_t kStretchRows = picture::kScreenHeight;
constexpr uint16_t kRetracesBetweenStretchFrames = 10;
constexpr uint16_t kExpansionFirstRowSkip = kStretchRows;
constexpr uint16_t kCollapseFirstRowSkip = 1;

constexpr uint16_t NextRowSkip(uint16_t rowSkip, bool doubles) {
  return static_cast<uint16_t>(doubles ? rowSkip * 2 : rowSkip / 2);
}
constexpr bool IsLastRowSkip(uint16_t rowSkip, bool doubles) {
  return doubles ? rowSkip > kStretchRows : rowSkip == 0;
}
constexpr uint16_t StretchRetraces(uint16_t firstRowSkip, bool doubles) {
  uint16_t retraces = 0;
  for (uint16_t s = firstRowSkip; !IsLastRowSkip(s, doubles); s = NextRowSkip(s, doubles)) {
    retraces += kRetracesBetweenStretchFrames;
  }
  return retraces;
}
constexpr uint16_t kExpansionRetraces = StretchRetraces(kExpansionFirstRowSkip, false);
constexpr uint16_t kCollapseRetraces = StretchRetraces(kCollapseFirstRowSkip, true);
