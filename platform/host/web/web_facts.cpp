// What the web page asks the module rather than knowing it itself: the screen's size, the
// sizes of a record and of a frame's colours, and the key table with what a press gives.
#include <emscripten.h>
#include <stdint.h>

#include <iterator>

#include "platform/host/frame/capture_record.h"
#include "platform/host/session/pc_keys.h"
#include "platform/screen.h"

namespace {

// A key press from the page: an index into the key table (-1 for a key it lacks) and the
// modifiers as the browser reports them.
const PcKey* KeyAt(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPcKeys))) return nullptr;
  return &kPcKeys[index];
}

KeyModifiers Modifiers(int shift, int control, int alt, int capsLock, int numLock) {
  return {shift != 0, control != 0, alt != 0, capsLock != 0, numLock != 0};
}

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

// What a press of key `index` means: an index into the meaning names.
EMSCRIPTEN_KEEPALIVE int korvelin_key_meaning(int index, int shift, int control, int alt,
                                              int capsLock, int numLock) {
  return static_cast<int>(
      MeaningOfPress(KeyAt(index), Modifiers(shift, control, alt, capsLock, numLock)));
}

// The BIOS keystroke a press of key `index` gives.
EMSCRIPTEN_KEEPALIVE int korvelin_key_keystroke(int index, int shift, int control, int alt,
                                                int capsLock, int numLock) {
  return KeystrokeOfPress(KeyAt(index), Modifiers(shift, control, alt, capsLock, numLock));
}

}  // extern "C"
