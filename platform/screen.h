// The VGA screen as both programs know it: the two video modes the show uses and the size of
// mode 13h's framebuffer.
#pragma once

#include <stdint.h>

constexpr uint8_t kModeText = 0x03;      // 80x25 colour text
constexpr uint8_t kModeGraphics = 0x13;  // 320x200, 256 colours
constexpr uint16_t kScreenWidth = 320;
constexpr uint16_t kScreenHeight = 200;
constexpr uint16_t kScreenBytes = 64000;
static_assert(kScreenBytes == kScreenWidth * kScreenHeight);
