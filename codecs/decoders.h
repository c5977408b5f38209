// The picture formats the converter reads, each decoded by the library made for it: libpng,
// libjpeg-turbo, giflib and libwebp. A file is matched to one by its signature before any
// decoder sees it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "codecs/read_picture.h"
#include "picture/picture.h"

namespace picture {

using FileBytes = std::vector<uint8_t>;

struct Decoder {
  const char* name;
  // Whether the file starts with the format's signature.
  bool (*matches)(const FileBytes& file);
  // The size from the header alone; false with the library's reason when it is damaged.
  bool (*size)(const FileBytes& file, long long& width, long long& height, std::string& why);
  // The whole (first) picture as straight RGBA; false with a reason. A decoder that can shrink
  // while it decodes gives the smallest size its library offers that is still at least least
  // (as stored, before any turn), never more than the header's size; any other gives that size.
  bool (*decode)(const FileBytes& file, LeastSize least, RgbaImage& image, std::string& why);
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
