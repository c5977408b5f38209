// The keys of a PC keyboard as every front end sees them: each key's browser code
// (KeyboardEvent.code), USB usage (SDL's scancode), PC scan code and the characters it types
// on a US layout, and what a press with modifiers gives the BIOS keyboard buffer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string_view>

enum class KeyKind : uint8_t {
  kOther,
  kLetter,    // Caps Lock swaps plain and shifted
  kKeypad,    // Num Lock swaps plain (navigation, no character) and shifted (the digit)
  kModifier,  // changes other keys or a lock state; the BIOS stores nothing for it alone
  kHost,      // a key the show's PC lacks and its host keeps (volume, media, PrintScreen)
};

// Usage 0 is no key on the USB keyboard page (SDL_SCANCODE_UNKNOWN).
constexpr uint16_t kNoUsage = 0;

struct PcKey {
  std::string_view browserCode;  // empty: a key that browsers do not name
  uint16_t usbUsage;  // on the USB keyboard page, kNoUsage for none; SDL_Scancode's values
  uint8_t scanCode;   // set 1
  uint8_t plain;      // the character, 0 for none
  uint8_t shifted;
  uint8_t control;  // with Ctrl held
  KeyKind kind;
};

constexpr PcKey Key(std::string_view code, uint16_t usage, uint8_t scan, uint8_t plain,
                    uint8_t shifted, uint8_t control = 0) {
  return {code, usage, scan, plain, shifted, control, KeyKind::kOther};
}
// A letter's usage follows the alphabet from 0x04; Ctrl gives its control character.
constexpr PcKey Letter(std::string_view code, char letter, uint8_t scan) {
  uint8_t upper = static_cast<uint8_t>(letter);
  return {code,
          static_cast<uint16_t>(0x04 + upper - 'A'),
          scan,
          static_cast<uint8_t>(upper + 0x20),
          upper,
          static_cast<uint8_t>(upper - 0x40),
          KeyKind::kLetter};
}
constexpr PcKey Keypad(std::string_view code, uint16_t usage, uint8_t scan, char digit) {
  return {code, usage, scan, 0, static_cast<uint8_t>(digit), 0, KeyKind::kKeypad};
}
constexpr PcKey Modifier(std::string_view code, uint16_t usage, uint8_t scan) {
  return {code, usage, scan, 0, 0, 0, KeyKind::kModifier};
}
// Named by browsers only: the window never sees them as keys of the PC.
constexpr PcKey HostKey(std::string_view code) {
  return {code, kNoUsage, 0x00, 0, 0, 0, KeyKind::kHost};
}

inline constexpr PcKey kPcKeys[] = {
    Key("Escape", 0x29, 0x01, 0x1B, 0x1B, 0x1B),
    Key("Digit1", 0x1E, 0x02, '1', '!'),
    Key("Digit2", 0x1F, 0x03, '2', '@'),
    Key("Digit3", 0x20, 0x04, '3', '#'),
    Key("Digit4", 0x21, 0x05, '4', '$'),
    Key("Digit5", 0x22, 0x06, '5', '%'),
    Key("Digit6", 0x23, 0x07, '6', '^', 0x1E),
    Key("Digit7", 0x24, 0x08, '7', '&'),
    Key("Digit8", 0x25, 0x09, '8', '*'),
    Key("Digit9", 0x26, 0x0A, '9', '('),
    Key("Digit0", 0x27, 0x0B, '0', ')'),
    Key("Minus", 0x2D, 0x0C, '-', '_', 0x1F),
    Key("Equal", 0x2E, 0x0D, '=', '+'),
    Key("Backspace", 0x2A, 0x0E, 0x08, 0x08, 0x7F),
    Key("Tab", 0x2B, 0x0F, 0x09, 0x00),  // Shift+Tab is the scan code alone
    Letter("KeyQ", 'Q', 0x10),
    Letter("KeyW", 'W', 0x11),
    Letter("KeyE", 'E', 0x12),
    Letter("KeyR", 'R', 0x13),
    Letter("KeyT", 'T', 0x14),
    Letter("KeyY", 'Y', 0x15),
    Letter("KeyU", 'U', 0x16),
    Letter("KeyI", 'I', 0x17),
    Letter("KeyO", 'O', 0x18),
    Letter("KeyP", 'P', 0x19),
    Key("BracketLeft", 0x2F, 0x1A, '[', '{', 0x1B),
    Key("BracketRight", 0x30, 0x1B, ']', '}', 0x1D),
    Key("Enter", 0x28, 0x1C, 0x0D, 0x0D, 0x0A),
    Modifier("ControlLeft", 0xE0, 0x1D),
    Letter("KeyA", 'A', 0x1E),
    Letter("KeyS", 'S', 0x1F),
    Letter("KeyD", 'D', 0x20),
    Letter("KeyF", 'F', 0x21),
    Letter("KeyG", 'G', 0x22),
    Letter("KeyH", 'H', 0x23),
    Letter("KeyJ", 'J', 0x24),
    Letter("KeyK", 'K', 0x25),
    Letter("KeyL", 'L', 0x26),
    Key("Semicolon", 0x33, 0x27, ';', ':'),
    Key("Quote", 0x34, 0x28, '\'', '"'),
    Key("Backquote", 0x35, 0x29, '`', '~'),
    Modifier("ShiftLeft", 0xE1, 0x2A),
    Key("Backslash", 0x31, 0x2B, '\\', '|', 0x1C),
    Letter("KeyZ", 'Z', 0x2C),
    Letter("KeyX", 'X', 0x2D),
    Letter("KeyC", 'C', 0x2E),
    Letter("KeyV", 'V', 0x2F),
    Letter("KeyB", 'B', 0x30),
    Letter("KeyN", 'N', 0x31),
    Letter("KeyM", 'M', 0x32),
    Key("Comma", 0x36, 0x33, ',', '<'),
    Key("Period", 0x37, 0x34, '.', '>'),
    Key("Slash", 0x38, 0x35, '/', '?'),
    Modifier("ShiftRight", 0xE5, 0x36),
    Key("NumpadMultiply", 0x55, 0x37, '*', '*'),
    Modifier("AltLeft", 0xE2, 0x38),
    Key("Space", 0x2C, 0x39, ' ', ' ', ' '),
    Modifier("CapsLock", 0x39, 0x3A),
    Key("F1", 0x3A, 0x3B, 0, 0),
    Key("F2", 0x3B, 0x3C, 0, 0),
    Key("F3", 0x3C, 0x3D, 0, 0),
    Key("F4", 0x3D, 0x3E, 0, 0),
    Key("F5", 0x3E, 0x3F, 0, 0),
    Key("F6", 0x3F, 0x40, 0, 0),
    Key("F7", 0x40, 0x41, 0, 0),
    Key("F8", 0x41, 0x42, 0, 0),
    Key("F9", 0x42, 0x43, 0, 0),
    Key("F10", 0x43, 0x44, 0, 0),
    Modifier("NumLock", 0x53, 0x45),
    Modifier("ScrollLock", 0x47, 0x46),
    Keypad("Numpad7", 0x5F, 0x47, '7'),
    Keypad("Numpad8", 0x60, 0x48, '8'),
    Keypad("Numpad9", 0x61, 0x49, '9'),
    Key("NumpadSubtract", 0x56, 0x4A, '-', '-'),
    Keypad("Numpad4", 0x5C, 0x4B, '4'),
    Keypad("Numpad5", 0x5D, 0x4C, '5'),
    Keypad("Numpad6", 0x5E, 0x4D, '6'),
    Key("NumpadAdd", 0x57, 0x4E, '+', '+'),
    Keypad("Numpad1", 0x59, 0x4F, '1'),
    Keypad("Numpad2", 0x5A, 0x50, '2'),
    Keypad("Numpad3", 0x5B, 0x51, '3'),
    Keypad("Numpad0", 0x62, 0x52, '0'),
    Keypad("NumpadDecimal", 0x63, 0x53, '.'),
    Key("IntlBackslash", 0x64, 0x56, '\\', '|', 0x1C),  // beside Z on 102-key keyboards
    Key("F11", 0x44, 0x57, 0, 0),
    Key("F12", 0x45, 0x58, 0, 0),
    // The keys an enhanced keyboard added; the BIOS gives them their older twins' scan codes.
    Key("NumpadEnter", 0x58, 0x1C, 0x0D, 0x0D, 0x0A),
    Modifier("ControlRight", 0xE4, 0x1D),
    Key("NumpadDivide", 0x54, 0x35, '/', '/'),
    Modifier("AltRight", 0xE6, 0x38),
    Key("Home", 0x4A, 0x47, 0, 0),
    Key("ArrowUp", 0x52, 0x48, 0, 0),
    Key("PageUp", 0x4B, 0x49, 0, 0),
    Key("ArrowLeft", 0x50, 0x4B, 0, 0),
    Key("ArrowRight", 0x4F, 0x4D, 0, 0),
    Key("End", 0x4D, 0x4F, 0, 0),
    Key("ArrowDown", 0x51, 0x50, 0, 0),
    Key("PageDown", 0x4E, 0x51, 0, 0),
    Key("Insert", 0x49, 0x52, 0, 0),
    Key("Delete", 0x4C, 0x53, 0, 0),
    Modifier("MetaLeft", 0xE3, 0x5B),
    Modifier("MetaRight", 0xE7, 0x5C),
    // Older browsers' names for the Meta keys, the Fn keys that some browsers report, and
    // SDL's mode switch (AltGr on some systems).
    Modifier("OSLeft", 0xE3, 0x5B),
    Modifier("OSRight", 0xE7, 0x5C),
    Modifier("Fn", kNoUsage, 0x00),
    Modifier("FnLock", kNoUsage, 0x00),
    Modifier("", 257, 0x00),
    // Keys that the system or the browser acts on; on DOS PrintScreen stores no keystroke either.
    HostKey("PrintScreen"),
    HostKey("AudioVolumeUp"),
    HostKey("AudioVolumeDown"),
    HostKey("AudioVolumeMute"),
    HostKey("MediaPlayPause"),
    HostKey("MediaStop"),
    HostKey("MediaTrackNext"),
    HostKey("MediaTrackPrevious"),
    HostKey("MediaSelect"),
    HostKey("BrowserBack"),
    HostKey("BrowserForward"),
    HostKey("BrowserRefresh"),
    HostKey("BrowserHome"),
    HostKey("BrowserSearch"),
    HostKey("BrowserFavorites"),
    HostKey("BrowserStop"),
    HostKey("LaunchMail"),
    HostKey("LaunchApp1"),
    HostKey("LaunchApp2"),
};

// The modifier and lock keys held or on when a key is pressed.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
  bool meta = false;  // Cmd or the Windows key, which only a browser's shortcuts use
};

// kBrowser: the browser's own key, left to it (only MeaningOfBrowserPress gives it).
enum class KeyMeaning : uint8_t { kNothing, kKeystroke, kToggleFullscreen, kBrowser };
// As the web page names them, in the enum's order.
inline constexpr const char* kKeyMeaningNames[] = {"nothing", "keystroke", "fullscreen", "browser"};

// The key with this USB usage or browser code; null for a key the table lacks.
const PcKey* KeyByUsage(uint16_t usage);
const PcKey* KeyByBrowserCode(std::string_view code);

// What a press means to a front end: nothing for a modifier alone, the full-screen toggle for
// Alt+Enter (as in DOS emulators), else a keystroke; a key the table lacks is a keystroke too.
KeyMeaning MeaningOfPress(const PcKey* key, KeyModifiers modifiers);
// The same in a browser, which keeps its own keys: reload (F5), full screen (F11), its tools
// (F12), back and forward (Alt+Left, Alt+Right), every shortcut with Ctrl or Cmd, and the keys
// the PC lacks (volume, media, PrintScreen). They reach neither the show nor the page.
KeyMeaning MeaningOfBrowserPress(const PcKey* key, KeyModifiers modifiers);

// The keystroke as the BIOS stores it: scan code in the high byte, character in the low byte.
// Alt gives the scan code alone; a key the table lacks gives 0.
uint16_t KeystrokeOfPress(const PcKey* key, KeyModifiers modifiers);
