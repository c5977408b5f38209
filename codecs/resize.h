// Resizing a picture to its place on the screen.
#pragma once

#include "picture/fit.h"
#include "picture/picture.h"

namespace picture {

// The source's chosen part, resized with a proper filter in linear light to the placement's
// screen rectangle (placement.width × placement.height pixels).
bool ResizeForScreen(const RgbaImage& source, const Placement& placement, RgbaImage& resized);

}  // namespace picture
