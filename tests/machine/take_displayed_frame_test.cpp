// The displayed frame: taken from the VGA at a retrace, and turned into colours: screen bytes
// through the DAC, widened to eight bits; black in text mode.
#include "machine/take_displayed_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "display/frame_colours.h"
#include "machine/memory.h"
#include "platform/platform.h"

namespace {

// Follows bytes from screen memory to finished pixels. Each test sets a mode on a Vga of its own,
// puts bytes in ScreenMemory, which the tests share, and takes a DisplayedFrame. The frame carries
// the mode, the indices and the DAC's colours, and the conversions then work from the frame alone.
void LoadColour(Vga& vga, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  vga.OutPort(kDacIndexPort, index);
  for (uint8_t v : {r, g, b}) vga.OutPort(kDacDataPort, v);
}

TEST(DisplayedFrame, LooksEachByteUpInTheDacAndWidensItsIntensities) {
  Vga vga;
  vga.SetMode(kModeGraphics);
  LoadColour(vga, 0, 0, 0, 0);
  LoadColour(vga, 7, 63, 32, 1);
  LoadColour(vga, 255, 10, 20, 30);
  ScreenMemory[0] = 7;
  ScreenMemory[1] = 255;
  ScreenMemory[63999] = 7;
  auto frame = std::make_unique<DisplayedFrame>();
  TakeDisplayedFrame(vga, *frame);
  auto pixels = std::make_unique<std::array<uint32_t, kScreenBytes>>();
  FrameToArgb(*frame, pixels->data());
  EXPECT_EQ((*pixels)[0], 0xFFFF8204u);  // 63 -> 255, 32 -> 130, 1 -> 4
  EXPECT_EQ((*pixels)[1], 0xFF285179u);  // 10 -> 40, 20 -> 81, 30 -> 121
  EXPECT_EQ((*pixels)[2], 0xFF000000u);
  EXPECT_EQ((*pixels)[63999], 0xFFFF8204u);
  std::vector<uint8_t> rgb(3 * kScreenBytes);
  FrameToRgb(*frame, rgb.data());
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 9),
            (std::vector<uint8_t>{255, 130, 4, 40, 81, 121, 0, 0, 0}));
}

TEST(DisplayedFrame, TextModeShowsNoIndicesAndIsBlack) {
  Vga vga;
  vga.SetMode(kModeText);
  ScreenMemory[0] = ScreenMemory[100] = 7;  // grey among the text mode's standard colours
  auto frame = std::make_unique<DisplayedFrame>();
  // Filled with non-zero indices first, so the zeros checked below must come from
  // TakeDisplayedFrame.
  frame->indices.fill(9);
  TakeDisplayedFrame(vga, *frame);
  EXPECT_EQ(frame->mode, kModeText);
  for (uint8_t index : frame->indices) ASSERT_EQ(index, 0);
  EXPECT_EQ(frame->dac, vga.dac().Colours());  // kept as the capture records it
  EXPECT_EQ(DisplayedColours(*frame), FrameColours{});
  auto pixels = std::make_unique<std::array<uint32_t, kScreenBytes>>();
  // A value that is not black, so a pixel that FrameToArgb leaves unwritten fails the check.
  pixels->fill(0x12345678);
  FrameToArgb(*frame, pixels->data());
  for (uint32_t pixel : *pixels) ASSERT_EQ(pixel, 0xFF000000u);
}

}  // namespace
