// The smallest rectangle of the screen that holds every pixel whose colour changed: all a GIF
// frame needs to store when the previous frame stays in place under it.
#pragma once

#include <array>

#include "record/shown_picture.h"

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool Empty() const { return width == 0; }
  bool operator==(const ScreenRect&) const = default;
};

// The screen's colours as a viewer's canvas shows them, pixel by pixel.
using ScreenCanvas = std::array<Rgb, kScreenBytes>;

// The changed pixels' rectangle between canvas and picture; empty when they look alike.
ScreenRect ChangedRectangle(const ScreenCanvas& canvas, const ShownPicture& picture);
