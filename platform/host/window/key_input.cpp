// Key presses to BIOS keystrokes: PC scan codes (set 1) of the main keys, and the character
// the key types without modifiers.
#include "platform/host/window/key_input.h"

namespace {

// Pairs a key's position on the keyboard, which SDL reports independently of the layout, with the
// byte that BiosKeystroke puts in the high half of its result.
struct ScanCode {
  SDL_Scancode key;
  uint8_t pc;
};

// Each key has one row, and BiosKeystroke searches by key, so the order of rows does not affect
// the result. A key without a row keeps scan code 0.
constexpr ScanCode kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
};

// Keys that only change other keys or a lock state; the BIOS stores no keystroke for them.
constexpr SDL_Scancode kModifierKeys[] = {
    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT,   SDL_SCANCODE_LCTRL,        SDL_SCANCODE_RCTRL,
    SDL_SCANCODE_LALT,   SDL_SCANCODE_RALT,     SDL_SCANCODE_LGUI,         SDL_SCANCODE_RGUI,
    SDL_SCANCODE_MODE,   SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK,
};

}  // namespace

// Modifier and lock keys are ruled out first, whatever else is held. Any other key counts as a
// keystroke, even one without a row in kScanCodes.
KeyAction ClassifyKey(SDL_Scancode scancode, uint16_t modifiers) {
  for (SDL_Scancode modifier : kModifierKeys) {
    if (scancode == modifier) return KeyAction::kNone;
  }
  bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  // KMOD_ALT covers the left and right Alt bits, so either one will do, and other modifiers held
  // as well make no difference. Enter without Alt falls through to be a keystroke.
  if (enter && (modifiers & KMOD_ALT) != 0) return KeyAction::kToggleFullscreen;
  return KeyAction::kKeystroke;
}

// Q gives scan code 0x10 and character 0x71, so 0x1071; Esc gives 0x011B, the same value as
// kCloseKeystroke. Modifiers are not passed in, so Shift+Q also gives 0x1071.
uint16_t BiosKeystroke(SDL_Scancode scancode, SDL_Keycode key) {
  uint8_t scan = 0;
  for (const ScanCode& entry : kScanCodes) {
    if (entry.key == scancode) scan = entry.pc;
  }
  uint8_t character = 0;
  // SDL sets bit 30 in the codes of keys that have no character, so the range check must come
  // before the narrowing: F1 is 0x4000003A, and its low byte alone would read as a colon. It gives
  // 0x3B00 instead. Delete, 0x7F, is just outside the range and gives 0x5300.
  if (key >= 0x08 && key <= 0x7E) character = static_cast<uint8_t>(key);
  return static_cast<uint16_t>(scan << 8 | character);
}
