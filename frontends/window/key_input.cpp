// Key presses in the window through the key table: SDL's scancodes are the USB usages the
// table holds, and SDL's modifier state says which character the key types.
#include "frontends/window/key_input.h"

static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 &&
                  SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_LCTRL == 0xE0 &&
                  SDL_SCANCODE_RGUI == 0xE7 && SDL_SCANCODE_MODE == 257,
              "SDL's scancodes are the USB usages of the key table");

namespace {

KeyModifiers ModifiersOf(uint16_t mod) {
  KeyModifiers modifiers;
  modifiers.shift = (mod & KMOD_SHIFT) != 0;
  modifiers.control = (mod & KMOD_CTRL) != 0;
  modifiers.alt = (mod & KMOD_ALT) != 0;
  modifiers.capsLock = (mod & KMOD_CAPS) != 0;
  modifiers.numLock = (mod & KMOD_NUM) != 0;
  return modifiers;
}

}  // namespace

WindowKeyPress PressOf(const SDL_Keysym& keysym) {
  const PcKey* key = KeyByUsage(static_cast<uint16_t>(keysym.scancode));
  KeyModifiers modifiers = ModifiersOf(keysym.mod);
  return {MeaningOfPress(key, modifiers), KeystrokeOfPress(key, modifiers)};
}
