// What the web page asks the module rather than knowing it itself: the screen's size, the
// sizes of a record and of a frame's colours, the key table with what a press gives, why a
// photo is refused, how a count of its address reads, and from the picture library where each
// fit places a photo and the DAC's rounding.
#include <emscripten.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "frame/capture_record.h"
#include "frontends/web/page_schedule.h"
#include "picture/fit.h"
#include "picture/photo_limits.h"
#include "picture/screen.h"
#include "platform/screen.h"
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

// Every eight-bit intensity as six DAC bits, and every six-bit one as the eight it shows.
constexpr std::array<uint8_t, 256> kReducedToDac = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = picture::ReduceToDac(static_cast<uint8_t>(v));
  return table;
}();
constexpr std::array<uint8_t, picture::kDacMax + 1> kExpandedDac = [] {
  std::array<uint8_t, picture::kDacMax + 1> table{};
  for (int v = 0; v <= picture::kDacMax; ++v)
    table[v] = picture::ExpandDac(static_cast<uint8_t>(v));
  return table;
}();

// The last placement asked for: left, top, right, bottom, x, y, width, height.
std::array<double, 8> placement;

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

EMSCRIPTEN_KEEPALIVE int korvelin_screen_width() {
  return kScreenWidth;
}
EMSCRIPTEN_KEEPALIVE int korvelin_screen_height() {
  return kScreenHeight;
}
// A record as --capture writes it, and korvelin_colours()'s four bytes a pixel.
EMSCRIPTEN_KEEPALIVE int korvelin_record_bytes() {
  return static_cast<int>(kCaptureRecordBytes);
}
EMSCRIPTEN_KEEPALIVE int korvelin_colour_bytes() {
  return 4 * kScreenBytes;
}

EMSCRIPTEN_KEEPALIVE int korvelin_key_count() {
  return static_cast<int>(std::size(kPcKeys));
}
// The browser code (KeyboardEvent.code) of key `index`, its bytes and their number.
EMSCRIPTEN_KEEPALIVE const char* korvelin_key_code(int index) {
  const PcKey* key = KeyAt(index);
  return key ? key->browserCode.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int korvelin_key_code_length(int index) {
  const PcKey* key = KeyAt(index);
  return key ? static_cast<int>(key->browserCode.size()) : 0;
}

EMSCRIPTEN_KEEPALIVE int korvelin_key_meaning_count() {
  return static_cast<int>(std::size(kKeyMeaningNames));
}
EMSCRIPTEN_KEEPALIVE const char* korvelin_key_meaning_name(int meaning) {
  if (meaning < 0 || meaning >= korvelin_key_meaning_count()) return nullptr;
  return kKeyMeaningNames[meaning];
}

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

EMSCRIPTEN_KEEPALIVE int korvelin_fit_count() {
  return static_cast<int>(std::size(picture::kFitNames));
}
EMSCRIPTEN_KEEPALIVE const char* korvelin_fit_name(int fit) {
  if (fit < 0 || fit >= korvelin_fit_count()) return nullptr;
  return picture::kFitNames[fit];
}

// Where fit `fit` places a photo of this size, as korvelin-convert does: eight doubles (left,
// top, right, bottom of the source as fractions; x, y, width, height on the screen), or null
// for a size or a fit that is not one.
EMSCRIPTEN_KEEPALIVE const double* korvelin_place_on_screen(int width, int height, int fit) {
  if (width <= 0 || height <= 0 || fit < 0 || fit >= korvelin_fit_count()) return nullptr;
  picture::Placement place = picture::PlaceOnScreen(width, height, static_cast<picture::Fit>(fit));
  placement = {place.left,      place.top,       place.right,         place.bottom,
               double(place.x), double(place.y), double(place.width), double(place.height)};
  return placement.data();
}

// The DAC's rounding as tables: 256 eight-bit intensities to six bits, 64 six-bit ones to eight.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_reduced_to_dac() {
  return kReducedToDac.data();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_expanded_dac() {
  return kExpandedDac.data();
}
EMSCRIPTEN_KEEPALIVE int korvelin_palette_colours() {
  return picture::kPaletteColours;
}
EMSCRIPTEN_KEEPALIVE int korvelin_dac_levels() {
  return picture::kDacMax + 1;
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

// How many bytes of a file's start korvelin_photo_refusal looks at.
EMSCRIPTEN_KEEPALIVE int korvelin_photo_signature_bytes() {
  return static_cast<int>(photo_limits::kSignatureBytes);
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
