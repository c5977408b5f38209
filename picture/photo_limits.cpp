// The reasons are worded once here; the page shows them as the native programs print them.
#include "picture/photo_limits.h"

#include <string.h>

namespace photo_limits {

namespace {

constexpr uint64_t kMebibyte = uint64_t{1} << 20;

// A format's bytes at the start of a file, and for WebP its RIFF form's name at offset 8.
struct Signature {
  PhotoFormat format;
  const char* start;
  size_t startLength;
  const char* form;
  size_t formLength;
};
constexpr size_t kFormOffset = 8;
constexpr Signature kSignatures[] = {
    {PhotoFormat::kPng, "\x89PNG\r\n\x1a\n", 8, nullptr, 0},
    {PhotoFormat::kJpeg, "\xff\xd8\xff", 3, nullptr, 0},
    {PhotoFormat::kGif, "GIF87a", 6, nullptr, 0},
    {PhotoFormat::kGif, "GIF89a", 6, nullptr, 0},
    {PhotoFormat::kWebp, "RIFF", 4, "WEBP", 4},
};

bool HasAt(const uint8_t* start, size_t size, size_t offset, const char* bytes, size_t length) {
  return size >= offset + length && memcmp(start + offset, bytes, length) == 0;
}

// A size in whole MiB, rounded up, so that a file just over the limit never reads as equal to it.
std::string Mebibytes(uint64_t bytes) {
  return std::to_string((bytes + kMebibyte - 1) / kMebibyte) + " MiB";
}

}  // namespace

PhotoFormat FormatOf(const uint8_t* start, size_t size) {
  for (const Signature& signature : kSignatures) {
    if (HasAt(start, size, 0, signature.start, signature.startLength) &&
        (signature.form == nullptr ||
         HasAt(start, size, kFormOffset, signature.form, signature.formLength))) {
      return signature.format;
    }
  }
  return PhotoFormat::kNone;
}

const char* FormatNames() {
  return "PNG, JPEG, GIF and WebP";
}

std::string FormatRefusal() {
  return std::string("not a picture this tool reads (it reads ") + FormatNames() + ")";
}

std::string FileSizeRefusal(uint64_t bytes) {
  if (bytes <= kMaxFileBytes) return {};
  return "the file is " + Mebibytes(bytes) + ", more than the " + Mebibytes(kMaxFileBytes) +
         " that are read";
}

std::string StreamSizeRefusal() {
  return "the file is more than the " + Mebibytes(kMaxFileBytes) + " that are read";
}

std::string PictureSizeRefusal(long long width, long long height) {
  if (width <= 0 || height <= 0) return "the picture has no pixels";
  if (width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels) return {};
  return "its size " + std::to_string(width) + "x" + std::to_string(height) +
         " is out of range (sides up to " + std::to_string(kMaxSide) + " pixels, at most " +
         std::to_string(kMaxPixels / 1'000'000) + " megapixels)";
}

std::string Refusal(const std::string& name, const std::string& reason) {
  return "cannot read " + name + ": " + reason;
}

}  // namespace photo_limits
