// The picture formats the converter reads, each decoded by the library made for it: libpng,
// libjpeg-turbo, giflib and libwebp. A file is matched to one by its signature before any
// decoder sees it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "picture/picture.h"

namespace picture {

using FileBytes = std::vector<uint8_t>;

struct Decoder {
  const char* name;
  // Whether the file starts with the format's signature.
  bool (*matches)(const FileBytes& file);
  // The size from the header alone; false with the library's reason when it is damaged.
  bool (*size)(const FileBytes& file, long long& width, long long& height, std::string& why);
  // The whole (first) picture as straight RGBA at the size the header gave; false with a reason.
  bool (*decode)(const FileBytes& file, RgbaImage& image, std::string& why);
  // The EXIF orientation the file gives its picture, 1 (upright) when it gives none; null for a
  // format that carries none.
  int (*orientation)(const FileBytes& file);
};

extern const Decoder kPngDecoder;
extern const Decoder kJpegDecoder;
extern const Decoder kGifDecoder;
extern const Decoder kWebpDecoder;

// Whether the file holds these bytes at offset.
bool HasBytesAt(const FileBytes& file, size_t offset, const char* bytes, size_t length);

}  // namespace picture
