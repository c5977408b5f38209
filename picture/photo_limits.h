// The sizes of photo that are read, and the reasons given for one that is not: one table for the
// native decoders and the web page, so that both refuse the same files with the same words.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace photo_limits {

// A small file may claim a huge size: pictures above these are refused from their header, before
// any pixel is allocated. Files above kMaxFileBytes are refused from their size, unread.
constexpr long long kMaxPixels = 100'000'000;
constexpr long long kMaxSide = 65535;
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

// The formats a photo is read in, each known by the bytes it starts with.
enum class PhotoFormat { kNone, kPng, kJpeg, kGif, kWebp };
// Each format's media type and the endings of its file names, as a browser names a photo.
struct PhotoType {
  const char* mediaType;
  const char* endings[2];  // null where a format has one
};
inline constexpr PhotoType kPhotoTypes[] = {
    {"image/png", {"png", nullptr}},
    {"image/jpeg", {"jpg", "jpeg"}},
    {"image/gif", {"gif", nullptr}},
    {"image/webp", {"webp", nullptr}},
};
// How much of a file's start FormatOf looks at.
constexpr size_t kSignatureBytes = 12;
PhotoFormat FormatOf(const uint8_t* start, size_t size);
// "PNG, JPEG, GIF and WebP", for messages.
const char* FormatNames();
// Why a file that starts in no such format is not read.
std::string FormatRefusal();

// Why a file of this many bytes is not read; empty when it is read.
std::string FileSizeRefusal(uint64_t bytes);
// Why a file of no size known beforehand (a pipe) is no longer read once it passes the limit.
std::string StreamSizeRefusal();

// Why a picture of this size is not decoded; empty when it is.
std::string PictureSizeRefusal(long long width, long long height);

// The one-line message for a photo that is refused: "cannot read NAME: REASON".
std::string Refusal(const std::string& name, const std::string& reason);

}  // namespace photo_limits
