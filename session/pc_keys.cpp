// Lookups in the key table, and the keystroke a press gives as the BIOS of a PC with a US
// keyboard translates it.
#include "session/pc_keys.h"

namespace {

bool IsEnter(const PcKey& key) {
  return key.browserCode == "Enter" || key.browserCode == "NumpadEnter";
}

// Keys of the PC that browsers keep for themselves: reload, full screen, the developer tools,
// and back and forward.
bool IsBrowserKey(const PcKey& key, KeyModifiers modifiers) {
  const std::string_view code = key.browserCode;
  if (code == "F5" || code == "F11" || code == "F12") return true;
  return modifiers.alt && (code == "ArrowLeft" || code == "ArrowRight");
}

uint8_t CharacterOf(const PcKey& key, KeyModifiers modifiers) {
  if (modifiers.alt) return 0;
  if (modifiers.control) return key.control;
  bool shifted = modifiers.shift;
  if (key.kind == KeyKind::kLetter) shifted = shifted != modifiers.capsLock;
  if (key.kind == KeyKind::kKeypad) shifted = shifted != modifiers.numLock;
  return shifted ? key.shifted : key.plain;
}

}  // namespace

const PcKey* KeyByUsage(uint16_t usage) {
  if (usage == kNoUsage) return nullptr;
  for (const PcKey& key : kPcKeys) {
    if (key.usbUsage == usage) return &key;
  }
  return nullptr;
}

const PcKey* KeyByBrowserCode(std::string_view code) {
  if (code.empty()) return nullptr;
  for (const PcKey& key : kPcKeys) {
    if (key.browserCode == code) return &key;
  }
  return nullptr;
}

KeyMeaning MeaningOfPress(const PcKey* key, KeyModifiers modifiers) {
  if (key == nullptr) return KeyMeaning::kKeystroke;
  if (key->kind == KeyKind::kModifier || key->kind == KeyKind::kHost) return KeyMeaning::kNothing;
  if (IsEnter(*key) && modifiers.alt) return KeyMeaning::kToggleFullscreen;
  return KeyMeaning::kKeystroke;
}

KeyMeaning MeaningOfBrowserPress(const PcKey* key, KeyModifiers modifiers) {
  KeyMeaning meaning = MeaningOfPress(key, modifiers);
  if (meaning != KeyMeaning::kKeystroke || key == nullptr) {
    return key != nullptr && key->kind == KeyKind::kHost ? KeyMeaning::kBrowser : meaning;
  }
  if (modifiers.control || modifiers.meta || IsBrowserKey(*key, modifiers)) {
    return KeyMeaning::kBrowser;
  }
  return meaning;
}

uint16_t KeystrokeOfPress(const PcKey* key, KeyModifiers modifiers) {
  if (key == nullptr || key->kind == KeyKind::kModifier || key->kind == KeyKind::kHost) return 0;
  return static_cast<uint16_t>(key->scanCode << 8 | CharacterOf(*key, modifiers));
}

namespace {

// A key named twice would shadow the later entry; the Meta keys' older names share a usage.
constexpr bool EachKeyOnce() {
  for (const PcKey& a : kPcKeys) {
    for (const PcKey& b : kPcKeys) {
      if (&a == &b) continue;
      if (!a.browserCode.empty() && a.browserCode == b.browserCode) return false;
      if (a.usbUsage == b.usbUsage && a.usbUsage != kNoUsage && a.kind != KeyKind::kModifier) {
        return false;
      }
    }
  }
  return true;
}
static_assert(EachKeyOnce(), "a browser code or a USB usage is in the key table twice");

}  // namespace
