// The display as pixels: screen bytes through the DAC, widened to eight bits; black in text mode.
#include "platform/host/window/frame_pixels.h"

#include <gtest/gtest.h>

#include "platform/host/memory.h"
#include "platform/platform.h"

namespace {

void LoadColour(Vga& vga, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  vga.OutPort(kDacIndexPort, index);
  for (uint8_t v : {r, g, b}) vga.OutPort(kDacDataPort, v);
}

TEST(DisplayToPixels, LooksEachByteUpInTheDacAndWidensItsIntensities) {
  Vga vga;
  vga.SetMode(kModeGraphics);
  LoadColour(vga, 0, 0, 0, 0);
  LoadColour(vga, 7, 63, 32, 1);
  LoadColour(vga, 255, 10, 20, 30);
  ScreenMemory[0] = 7;
  ScreenMemory[1] = 255;
  ScreenMemory[63999] = 7;
  auto pixels = std::make_unique<FramePixels>();
  DisplayToPixels(vga, *pixels);
  EXPECT_EQ((*pixels)[0], 0xFFFF8204u);  // 63 -> 255, 32 -> 130, 1 -> 4
  EXPECT_EQ((*pixels)[1], 0xFF285179u);  // 10 -> 40, 20 -> 81, 30 -> 121
  EXPECT_EQ((*pixels)[2], 0xFF000000u);
  EXPECT_EQ((*pixels)[63999], 0xFFFF8204u);
}

TEST(DisplayToPixels, TextModeIsBlack) {
  Vga vga;
  vga.SetMode(kModeText);
  ScreenMemory[0] = ScreenMemory[100] = 7;  // grey among the text mode's standard colours
  auto pixels = std::make_unique<FramePixels>();
  pixels->fill(0x12345678);
  DisplayToPixels(vga, *pixels);
  for (uint32_t pixel : *pixels) ASSERT_EQ(pixel, 0xFF000000u);
}

}  // namespace
