// Lookups in the key table, and the keystroke a press gives as the BIOS of a PC with a US
// keyboard translates it.
#include "session/pc_keys.h"

namespace {

bool IsEnter(const PcKey& key) {
  return key.browserCode == "Enter" || key.browserCode == "NumpadEnter";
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
  if (key->kind == KeyKind::kModifier) return KeyMeaning::kNothing;
  if (IsEnter(*key) && modifiers.alt) return KeyMeaning::kToggleFullscreen;
  return KeyMeaning::kKeystroke;
}

uint16_t KeystrokeOfPress(const PcKey* key, KeyModifiers modifiers) {
  if (key == nullptr || key->kind == KeyKind::kModifier) return 0;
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
