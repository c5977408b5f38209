// The whole conversion from a picture file to the show's screen and palette.
#pragma once

#include <string>

#include "codecs/read_picture.h"
#include "picture/fit.h"
#include "picture/picture.h"

namespace picture {

// The least upright size a loaded picture is decoded to for this fit: twice, on each side, the
// screen pixels that show the part of it the fit uses.
LeastSize LeastForFit(const LoadedPicture& file, Fit fit);

// An RGBA picture fitted to the screen and quantised; false with a reason on failure.
bool ConvertImage(const RgbaImage& source, Fit fit, float dither, IndexedScreen& screen,
                  std::string& error);

// The same from a loaded picture file; the reason names the file.
bool ConvertLoaded(const LoadedPicture& file, Fit fit, float dither, IndexedScreen& screen,
                   std::string& error);

// The same from a picture file at path.
bool ConvertFile(const std::string& path, Fit fit, float dither, IndexedScreen& screen,
                 std::string& error);

}  // namespace picture
