// A PNG of how the converted picture will look on the VGA: the 320×200 pixels drawn at 4:3
// (640×480, each pixel two wide and 2.4 tall on average) in the DAC's 6-bit colours.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "picture/picture.h"

namespace convert {

constexpr int kPreviewWidth = 640;
constexpr int kPreviewHeight = 480;

// The preview's PNG file contents, or false when encoding fails.
bool EncodePreview(const picture::IndexedScreen& screen, std::vector<uint8_t>& png);

}  // namespace convert
