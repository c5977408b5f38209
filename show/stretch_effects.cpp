// The four stretch effects, timed in retraces: one frame loop over a table that says, per
// effect, the anchor, the first RowSkip, whether it halves or doubles, and when it is done.
#include "show/stretch_effects.h"

#include "draw/draw.h"
#include "platform/platform.h"
#include "show/show.h"

namespace {

// The two one-byte fields together, after the word: four bytes an effect, no padding.
struct Stretch {
  uint16_t firstRowSkip;
  Anchor anchor;
  bool doubles;  // collapses double RowSkip until it passes 200; expansions halve it to 0
};

constexpr Stretch kExpandFromTop = {kExpansionFirstRowSkip, kAnchorTop, false};
constexpr Stretch kCollapseToTop = {kCollapseFirstRowSkip, kAnchorTop, true};
constexpr Stretch kExpandFromBottom = {kExpansionFirstRowSkip, kAnchorBottom, false};
constexpr Stretch kCollapseToBottom = {kCollapseFirstRowSkip, kAnchorBottom, true};

// An expansion's last frame (S = 0, the whole picture) and the next collapse's first (S = 1,
// from the other edge) fall between the same two retraces, with the keyboard check between
// them. So the check comes first: with a key waiting the show ends on the expansion's frame;
// without one the collapse draws its first frame with the rows it leaves out taken from the
// picture, which is what the two frames leave together, each row written once. No scan-out can
// then catch rows of a frame that is never on the screen at a retrace.
void RunStretch(const Stretch& effect) {
  uint16_t rowSkip = effect.firstRowSkip;
  DrawRowSampled(effect.anchor, rowSkip, effect.doubles ? kRowsFromPicture : kRowsKept);
  while (!IsLastRowSkip(rowSkip, effect.doubles)) {
    for (uint16_t i = 0; i < kRetracesBetweenStretchFrames; ++i) WaitRetrace();
    rowSkip = NextRowSkip(rowSkip, effect.doubles);
    if (rowSkip == 0 && !KeyWaiting()) return;  // an expansion's last frame, left to the collapse
    DrawRowSampled(effect.anchor, rowSkip, kRowsBlack);
  }
  // An expansion gets here only with a key waiting and its last frame drawn.
  if (!effect.doubles) CloseShow();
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
