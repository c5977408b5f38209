// What a key press in the window means: a keystroke for the BIOS buffer, the full-screen
// toggle (Alt+Enter, as in DOS emulators), or nothing (modifier and lock keys alone).
#pragma once

#include <SDL.h>
#include <stdint.h>

enum class KeyAction : uint8_t { kNone, kKeystroke, kToggleFullscreen };

KeyAction ClassifyKey(SDL_Scancode scancode, uint16_t modifiers);
// The keystroke as the BIOS stores it: scan code in the high byte, character in the low byte.
uint16_t BiosKeystroke(SDL_Scancode scancode, SDL_Keycode key);

// The keystroke that closing the window stands for: Esc.
constexpr uint16_t kCloseKeystroke = 0x011B;
