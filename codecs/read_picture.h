// Reading a picture file (PNG, JPEG, GIF or WebP) into RGBA pixels. Each format is decoded by
// the library made for it; any other file is refused by its signature before a decoder runs.
#pragma once

#include <limits.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "picture/picture.h"

namespace picture {

struct Decoder;

// A picture file read once, whole: matched to its format and its claimed size in range, not yet
// decoded. Its one read serves the checks and the decoding, so a pipe or a FIFO can be given.
struct LoadedPicture {
  std::string name;  // the file as messages name it
  std::vector<uint8_t> bytes;
  const Decoder* decoder = nullptr;
  // The size its header gives, as stored, and the EXIF orientation (1 to 8) that turns it.
  int width = 0, height = 0;
  int orientation = 1;
};

// A size in pixels that a picture needs at least. Larger than the picture asks for it whole.
struct LeastSize {
  int width = INT_MAX;
  int height = INT_MAX;
};

// Whether an orientation turns the picture a quarter, swapping its sides.
bool SwapsSides(int orientation);

// The formats, for messages: "PNG, JPEG, GIF and WebP".
const char* PictureFormats();

// Reads the file at path and checks it as far as its header: false with a one-line reason naming
// the file when it cannot be opened, is a folder, is in no format this tool reads, or has a size
// it refuses (photo_limits: a file too large is refused from its size, unread).
bool LoadPicture(const std::string& path, LoadedPicture& file, std::string& error);

// The same checks on a file's bytes already in memory, named name in messages.
bool MatchPicture(const std::string& name, std::vector<uint8_t> bytes, LoadedPicture& file,
                  std::string& error);

// Decodes a loaded picture, turned upright as its EXIF orientation says; transparent parts are
// laid over black, as the show has no transparency. least is the size needed upright: a JPEG or
// a still WebP is decoded only as large as that, the others whole. On failure returns false with
// a one-line reason that names the file.
bool DecodePicture(const LoadedPicture& file, RgbaImage& image, std::string& error,
                   LeastSize least = {});

// LoadPicture and DecodePicture together.
bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace picture
