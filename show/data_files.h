// The show's two data files: the line that says one cannot be opened ends with its name, so
// KORVELIN.COM holds each text once. The web page's facts take the names from here.
#pragma once

#include <stdint.h>

inline constexpr char kPaletteMissing[] = "KORVELIN: cannot open KORVELIN.PAL";
inline constexpr char kPictureMissing[] = "KORVELIN: cannot open KORVELIN.BIN";
inline constexpr uint16_t kDataFileNameStart = sizeof "KORVELIN: cannot open " - 1;
// In the order the show opens them.
inline constexpr const char* kPaletteFile = kPaletteMissing + kDataFileNameStart;
inline constexpr const char* kPictureFile = kPictureMissing + kDataFileNameStart;
