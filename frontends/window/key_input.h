// What a key press in the window means: a keystroke for the BIOS buffer, the full-screen
// toggle (Alt+Enter, as in DOS emulators), or nothing (modifier and lock keys alone).
#pragma once

#include <SDL.h>
#include <stdint.h>

#include "session/pc_keys.h"

struct WindowKeyPress {
  KeyMeaning meaning = KeyMeaning::kNothing;
  uint16_t keystroke = 0;  // when meaning is kKeystroke
};

WindowKeyPress PressOf(const SDL_Keysym& keysym);

// The keystroke that closing the window stands for: Esc.
constexpr uint16_t kCloseKeystroke = 0x011B;
