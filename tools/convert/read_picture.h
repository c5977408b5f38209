// Decoding a picture file (PNG, JPEG, BMP, GIF, TGA) into RGBA pixels with stb_image.
#pragma once

#include <string>

#include "tools/convert/picture.h"

namespace convert {

// Pictures above this many pixels are refused before decoding, so that a small file claiming a
// huge size cannot make the converter allocate gigabytes.
constexpr long long kMaxSourcePixels = 100'000'000;

// Reads only the file's header: false with a one-line reason naming the file when it cannot be
// opened, is in no format this tool reads, or has a size that it refuses.
bool ProbePicture(const std::string& path, std::string& error);

// Reads the file at path; transparent parts are laid over black, as the show has no
// transparency. On failure returns false with a one-line reason that names the file.
bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace convert
