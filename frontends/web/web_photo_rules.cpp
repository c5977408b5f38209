// The photo rules the page asks before it reads a chosen photo: why a photo is refused, in the
// native programs' words. A small module of its own, loaded with the first photo given, so
// that the page's first module holds none of these texts.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "picture/photo_limits.h"

namespace {

// A size from the page: a whole number, held at 2^40 (past every limit, so still refused); -1
// when it is not one (negative, fractional, NaN).
long long WholeNumber(double value) {
  constexpr double kHeld = 1099511627776.0;  // 2^40
  if (!(value >= 0)) return -1;
  if (value >= kHeld) return static_cast<long long>(kHeld);
  if (value != std::floor(value)) return -1;
  return static_cast<long long>(value);
}

std::string photoRefusal;

}  // namespace

extern "C" {

// Memory for the page's bytes (the name and the start of the file), and its release.
EMSCRIPTEN_KEEPALIVE void* korvelin_allocate(size_t bytes) {
  return malloc(bytes);
}
EMSCRIPTEN_KEEPALIVE void korvelin_release(void* memory) {
  free(memory);
}

// Why the page must not read the photo `name`, in the native programs' words: from its size in
// bytes; where `start` is not null, from the first `startLength` bytes of the file (its
// signature); where width is not negative, from its size in pixels as its header gives it. Null
// when it may be read; the text stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* korvelin_photo_refusal(const char* name, double bytes,
                                                        const uint8_t* start, int startLength,
                                                        double width, double height) {
  // A File's size is always a whole number; anything else says nothing of the file.
  long long size = WholeNumber(bytes);
  std::string why = size < 0 ? "" : photo_limits::FileSizeRefusal(static_cast<uint64_t>(size));
  if (why.empty() && start != nullptr &&
      photo_limits::FormatOf(start, static_cast<size_t>(std::max(0, startLength))) ==
          photo_limits::PhotoFormat::kNone) {
    why = photo_limits::FormatRefusal();
  }
  if (why.empty() && width >= 0) {
    why = photo_limits::PictureSizeRefusal(std::max(0LL, WholeNumber(width)),
                                           std::max(0LL, WholeNumber(height)));
  }
  if (why.empty()) return nullptr;
  photoRefusal = photo_limits::Refusal(name != nullptr ? name : "", why);
  return photoRefusal.c_str();
}

}  // extern "C"
