// The rules the web page asks the module to apply rather than stating them itself: what a key
// press means and gives, why a photo is refused, and how a count of its address reads. The
// facts (sizes, names, the key table's codes) reach the page in facts.js alone.
#include <emscripten.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "frontends/web/page_schedule.h"
#include "picture/photo_limits.h"
#include "session/pc_keys.h"

namespace {

// A key press from the page: an index into the key table (-1 for a key it lacks) and the
// modifiers as the browser reports them.
const PcKey* KeyAt(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPcKeys))) return nullptr;
  return &kPcKeys[index];
}

KeyModifiers Modifiers(int shift, int control, int alt, int capsLock, int numLock, int meta) {
  return {shift != 0, control != 0, alt != 0, capsLock != 0, numLock != 0, meta != 0};
}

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

// What a press of key `index` means in the browser: an index into the meaning names.
EMSCRIPTEN_KEEPALIVE int korvelin_key_meaning(int index, int shift, int control, int alt,
                                              int capsLock, int numLock, int meta) {
  return static_cast<int>(
      MeaningOfBrowserPress(KeyAt(index), Modifiers(shift, control, alt, capsLock, numLock, meta)));
}

// The BIOS keystroke a press of key `index` gives.
EMSCRIPTEN_KEEPALIVE int korvelin_key_keystroke(int index, int shift, int control, int alt,
                                                int capsLock, int numLock, int meta) {
  return KeystrokeOfPress(KeyAt(index), Modifiers(shift, control, alt, capsLock, numLock, meta));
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

// A count of the page's address (keys=, stop=) as the native program reads one, within what a
// double holds exactly; -1 when it is not one.
EMSCRIPTEN_KEEPALIVE double korvelin_count(const char* text, int length) {
  uint64_t count = 0;
  if (length < 0 || !command_line::ParseCount(std::string_view(text, length), count) ||
      count > kLargestPageCount) {
    return -1;
  }
  return static_cast<double>(count);
}

}  // extern "C"
