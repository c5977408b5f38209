// The placement arithmetic for each fit.
#include "picture/fit.h"

#include <math.h>

#include <algorithm>

namespace picture {

namespace {

// The display's shape, width to height.
constexpr double kDisplayAspect = 4.0 / 3.0;

// A length scaled and rounded to whole pixels, at least one and at most limit.
int ScaledLength(int limit, double scale) {
  return std::clamp(static_cast<int>(lround(limit * scale)), 1, limit);
}

}  // namespace

Placement PlaceOnScreen(int sourceWidth, int sourceHeight, Fit fit) {
  Placement placement;
  if (fit == Fit::kStretch) return placement;
  double aspect = double(sourceWidth) / sourceHeight;
  // Above 1: the source is wider than the display.
  double wider = aspect / kDisplayAspect;
  if (fit == Fit::kCover) {
    if (wider > 1) {
      placement.left = (1 - 1 / wider) / 2;
      placement.right = 1 - placement.left;
    } else {
      placement.top = (1 - wider) / 2;
      placement.bottom = 1 - placement.top;
    }
    return placement;
  }
  if (wider > 1) {
    placement.height = ScaledLength(kScreenHeight, 1 / wider);
  } else {
    placement.width = ScaledLength(kScreenWidth, wider);
  }
  placement.x = (kScreenWidth - placement.width) / 2;
  placement.y = (kScreenHeight - placement.height) / 2;
  return placement;
}

}  // namespace picture
