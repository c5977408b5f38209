// The four stretch effects, timed in retraces: one frame loop over a table that says, per
// effect, the anchor, the first RowSkip, whether it halves or doubles, and when it is done.
#include "show/stretch_effects.h"

#include "draw/draw.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kPictureRows = kScreenHeight;
constexpr uint16_t kRetracesBetweenFrames = 10;

struct Stretch {
  Anchor anchor;
  uint16_t firstRowSkip;
  bool doubles;  // collapses double RowSkip until it passes 200; expansions halve it to 0
};

constexpr Stretch kExpandFromTop = {kAnchorTop, 200, false};
constexpr Stretch kCollapseToTop = {kAnchorTop, 1, true};
constexpr Stretch kExpandFromBottom = {kAnchorBottom, 200, false};
constexpr Stretch kCollapseToBottom = {kAnchorBottom, 1, true};

bool IsLastRowSkip(const Stretch& effect, uint16_t rowSkip) {
  return effect.doubles ? rowSkip > kPictureRows : rowSkip == 0;
}

// The first frame is drawn over whatever the screen shows; each later one shows only its own
// rows, on black.
void RunStretch(const Stretch& effect) {
  uint16_t rowSkip = effect.firstRowSkip;
  DrawRowSampled(effect.anchor, rowSkip);
  while (!IsLastRowSkip(effect, rowSkip)) {
    for (uint16_t i = 0; i < kRetracesBetweenFrames; ++i) WaitRetrace();
    rowSkip = effect.doubles ? rowSkip * 2 : rowSkip / 2;
    DrawRowSampledOnBlack(effect.anchor, rowSkip);
  }
}

}  // namespace

void ExpandFromTop() {
  RunStretch(kExpandFromTop);
}
void CollapseToTop() {
  RunStretch(kCollapseToTop);
}
void ExpandFromBottom() {
  RunStretch(kExpandFromBottom);
}
void CollapseToBottom() {
  RunStretch(kCollapseToBottom);
}
