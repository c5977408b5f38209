// The rules the web page asks the module to apply rather than stating them itself: what a key
// press means and gives, and how a count of its address reads (why a photo is refused is
// web_photo_rules.cpp's, a module of its own). The facts (sizes, names, the key table's codes)
// reach the page in facts.js alone.
#include <emscripten.h>
#include <stdint.h>

#include <iterator>
#include <string_view>

#include "command_line/command_line.h"
#include "frontends/web/page_schedule.h"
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
