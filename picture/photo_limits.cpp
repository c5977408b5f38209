// The reasons are worded once here; the page shows them as the native programs print them.
#include "picture/photo_limits.h"

namespace photo_limits {

namespace {

constexpr uint64_t kMebibyte = uint64_t{1} << 20;

// A size in whole MiB, rounded up, so that a file just over the limit never reads as equal to it.
std::string Mebibytes(uint64_t bytes) {
  return std::to_string((bytes + kMebibyte - 1) / kMebibyte) + " MiB";
}

}  // namespace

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
