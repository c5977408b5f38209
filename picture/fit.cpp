// The placement arithmetic for each fit, and the names of the fits.
#include "picture/fit.h"

#include <math.h>

#include <algorithm>
#include <charconv>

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

bool ParseFit(const std::string& text, Fit& fit) {
  struct Name {
    const char* text;
    Fit fit;
  };
  constexpr Name kNames[] = {
      {"cover", Fit::kCover}, {"contain", Fit::kContain}, {"stretch", Fit::kStretch}};
  for (const Name& name : kNames) {
    if (text == name.text) {
      fit = name.fit;
      return true;
    }
  }
  return false;
}

bool ParseDither(const std::string& text, float& level) {
  const char* end = text.data() + text.size();
  auto [at, status] = std::from_chars(text.data(), end, level);
  return status == std::errc() && at == end && !text.empty() && level >= 0 && level <= 1;
}

}  // namespace picture
