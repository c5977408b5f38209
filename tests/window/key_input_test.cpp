// Which key presses are keystrokes, and the keystrokes the BIOS buffer gets.
#include "platform/host/window/key_input.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassifyKey, ModifiersAloneAreNothingAndAltEnterTogglesFullScreen) {
  struct Case {
    SDL_Scancode key;
    uint16_t modifiers;
    KeyAction expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, KMOD_NONE, KeyAction::kKeystroke},
      {SDL_SCANCODE_A, KMOD_LALT, KeyAction::kKeystroke},
      {SDL_SCANCODE_SPACE, KMOD_LSHIFT, KeyAction::kKeystroke},
      {SDL_SCANCODE_RETURN, KMOD_NONE, KeyAction::kKeystroke},
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, KeyAction::kKeystroke},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, KeyAction::kKeystroke},
      {SDL_SCANCODE_RETURN, KMOD_LALT, KeyAction::kToggleFullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, KeyAction::kToggleFullscreen},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyAction::kNone},
      {SDL_SCANCODE_RCTRL, KMOD_RCTRL, KeyAction::kNone},
      {SDL_SCANCODE_LALT, KMOD_LALT, KeyAction::kNone},
      {SDL_SCANCODE_RGUI, KMOD_NONE, KeyAction::kNone},
      {SDL_SCANCODE_CAPSLOCK, KMOD_NONE, KeyAction::kNone},
      {SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, KeyAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyKey(c.key, c.modifiers), c.expected)
        << SDL_GetScancodeName(c.key) << " with modifiers " << c.modifiers;
  }
}

TEST(BiosKeystroke, ScanCodeHighCharacterLow) {
  struct Case {
    SDL_Scancode key;
    SDL_Keycode character;
    uint16_t expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x011B}, {SDL_SCANCODE_A, SDLK_a, 0x1E61},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0x1C0D}, {SDL_SCANCODE_SPACE, SDLK_SPACE, 0x3920},
      {SDL_SCANCODE_UP, SDLK_UP, 0x4800},         {SDL_SCANCODE_F12, SDLK_F12, 0x5800},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0x5300}, {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosKeystroke(c.key, c.character), c.expected) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(kCloseKeystroke, BiosKeystroke(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
}

}  // namespace
