// The stretch effects: the frames they show at each retrace, and the screens they leave for one
// another.
#include "show/stretch_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/memory.h"
#include "machine/pc.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

// Picture row r holds r + 1 in every byte, so that a screen row tells which row it shows and
// colour 0 on screen is never a picture row.
void NumberPictureRows() {
  for (int r = 0; r < 200; ++r) memset(PictureMemory + r * 320, r + 1, 320);
}

void TwoTurns() {
  for (int turn = 0; turn < 2; ++turn) {
    ExpandFromBottom();
    CollapseToTop();
    ExpandFromTop();
    CollapseToBottom();
  }
}

std::vector<uint8_t> ScreenNow() {
  return std::vector<uint8_t>(ScreenMemory, ScreenMemory + 64000);
}

}  // namespace

TEST(StretchEffects, EachLeavesTheScreenTheNextOneBeginsOn) {
  Pc pc(TwoTurns);
  NumberPictureRows();
  memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
  std::vector<std::vector<uint8_t>> screens(641);  // at each retrace of two turns
  for (int retrace = 1; retrace <= 640; ++retrace) {
    ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
    screens[retrace] = ScreenNow();
  }
  ASSERT_EQ(pc.Step(), PcEvent::kExit);
  EXPECT_EQ(pc.Retraces(), 640u);  // 4 effects of 8 waits of 10 retraces, per turn

  auto row = [](const std::vector<uint8_t>& screen, int y) { return screen[y * 320] - 1; };
  // Retrace 80 shows the last frame before ExpandFromBottom's S = 0: after the clear, screen
  // row 0 stays colour 0 and rows 1..199 show picture rows 1..199.
  const std::vector<uint8_t>& afterExpandFromBottom = screens[81];
  // CollapseToTop's first frame (S = 1) is drawn over it: rows 0..99 squeezed, 100..199 kept.
  for (int y = 0; y < 100; ++y) EXPECT_EQ(row(afterExpandFromBottom, y), 2 * y) << y;
  for (int y = 100; y < 200; ++y) EXPECT_EQ(row(afterExpandFromBottom, y), y) << y;

  // ExpandFromTop ends on the whole picture; CollapseToBottom's first frame keeps rows 0..99.
  for (int y = 0; y < 100; ++y) EXPECT_EQ(row(screens[241], y), y);
  for (int y = 100; y < 200; ++y) EXPECT_EQ(row(screens[241], y), 199 - 2 * (199 - y));

  // A turn ends on the picture's bottom row alone, and the next turn's first frame is that
  // same screen: the second turn ends where the first did.
  std::vector<uint8_t> bottomRowAlone(64000, 0);
  memset(bottomRowAlone.data() + 199 * 320, 200, 320);
  EXPECT_EQ(screens[321], bottomRowAlone);
  EXPECT_EQ(ScreenNow(), bottomRowAlone);
}

namespace {

void ExpandFromBottomOnly() {
  ExpandFromBottom();
}

}  // namespace

// With a key waiting, ExpandFromBottom draws its last frame (S = 0) and the show ends on it:
// screen row 0 at colour 0, rows 1..199 the picture's own. Without one it returns with its
// frame of S = 1 still up, and leaves the last frame to the collapse after it.
TEST(StretchEffects, ExpandFromBottomEndsTheShowOnScreenRowZeroAtColourZero) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key);
    Pc pc(ExpandFromBottomOnly);
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    NumberPictureRows();
    memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
    if (key) pc.keyboard().Push(0x3920);
    PcEvent event = PcEvent::kRetrace;
    while (pc.Retraces() < 81 && (event = pc.Step()) == PcEvent::kRetrace) {
    }
    if (key) {
      ASSERT_EQ(event, PcEvent::kRetrace);  // the first retrace of the fade-out
      EXPECT_EQ(pc.keyboard().Count(), 0);
      for (int x = 0; x < 320; ++x) ASSERT_EQ(ScreenMemory[x], 0);
      for (int y = 1; y < 200; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 7], y + 1);
    } else {
      EXPECT_EQ(event, PcEvent::kExit);
      EXPECT_EQ(pc.Retraces(), 80u);
      for (int y = 0; y < 100; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 7], 0) << y;
      for (int y = 100; y < 200; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 7], 199 - 2 * (199 - y) + 1);
    }
  }
}
