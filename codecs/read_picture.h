// Reading a picture file (PNG, JPEG, GIF or WebP) into RGBA pixels. Each format is decoded by
// the library made for it; any other file is refused by its signature before a decoder runs.
#pragma once

#include <string>

#include "picture/picture.h"

namespace picture {

// The formats, for messages: "PNG, JPEG, GIF and WebP".
const char* PictureFormats();

// Reads only as far as the file's header: false with a one-line reason naming the file when it
// cannot be opened, is a folder, is in no format this tool reads, or has a size it refuses
// (photo_limits: a file too large is refused from its size, unread).
bool ProbePicture(const std::string& path, std::string& error);

// Reads the file at path, turned upright as its EXIF orientation says; transparent parts are
// laid over black, as the show has no transparency. On failure returns false with a one-line reason
// that names the file.
bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace picture
