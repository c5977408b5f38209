// The VGA screen as both programs know it: the two video modes the show uses and the size of
// mode 13h's framebuffer.
#pragma once

#include <stdint.h>

#include "picture/screen.h"

constexpr uint8_t kModeText = 0x03;      // 80x25 colour text
constexpr uint8_t kModeGraphics = 0x13;  // 320x200, 256 colours
using picture::kScreenBytes;
using picture::kScreenHeight;
using picture::kScreenWidth;
