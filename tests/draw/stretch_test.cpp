// The stretch effects: which picture rows each RowSkip copies, and the screens the effects
// leave for one another.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/draw.h"
#include "platform/host/memory.h"
#include "platform/host/pc.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

// Picture row r holds the value r in every byte, so a screen row tells which row it shows.
void NumberPictureRows() {
  for (int r = 0; r < 200; ++r) memset(PictureMemory + r * 320, r, 320);
}

// The picture row shown in each screen row, from the top, skipping untouched rows.
std::vector<int> RowsShown() {
  std::vector<int> rows;
  for (int y = 0; y < 200; ++y) {
    if (ScreenMemory[y * 320] != kUntouched) rows.push_back(ScreenMemory[y * 320]);
  }
  return rows;
}

std::vector<int> Rows(int first, int step, int count) {
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) rows.push_back(first + i * step);
  return rows;
}

}  // namespace

TEST(DrawRowSampled, CopiesEveryRowSkipPlusOneThRowAgainstItsEdge) {
  NumberPictureRows();
  struct Case {
    uint16_t skip;
    int topCount, topLast;
    int bottomCount, bottomLast;
  };
  const Case cases[] = {
      {0, 200, 199, 199, 1}, {1, 100, 198, 100, 1}, {2, 67, 198, 67, 1},  {3, 50, 196, 50, 3},
      {4, 40, 195, 40, 4},   {6, 29, 196, 29, 3},   {8, 23, 198, 23, 1},  {12, 16, 195, 16, 4},
      {16, 12, 187, 12, 12}, {25, 8, 182, 8, 17},   {32, 7, 198, 7, 1},   {50, 4, 153, 4, 46},
      {64, 4, 195, 4, 4},    {100, 2, 101, 2, 98},  {128, 2, 129, 2, 70}, {200, 1, 0, 1, 199},
      {256, 1, 0, 1, 199},   {65535, 1, 0, 1, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    int step = c.skip + 1;
    memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
    DrawRowSampled(kAnchorTop, c.skip);
    std::vector<int> top = Rows(0, step, c.topCount);
    EXPECT_EQ(top.back(), c.topLast);
    EXPECT_EQ(RowsShown(), top);
    // Packed from screen row 0 down.
    EXPECT_NE(ScreenMemory[(c.topCount - 1) * 320], kUntouched);

    memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
    DrawRowSampled(kAnchorBottom, c.skip);
    std::vector<int> bottom = Rows(199, -step, c.bottomCount);
    EXPECT_EQ(bottom.back(), c.bottomLast);
    std::vector<int> shownTopDown(bottom.rbegin(), bottom.rend());
    EXPECT_EQ(RowsShown(), shownTopDown);
    EXPECT_NE(ScreenMemory[(200 - c.bottomCount) * 320], kUntouched);  // packed up from row 199
  }
}

TEST(ClearScreen, SetsEveryByteToColourZero) {
  memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
  ClearScreen();
  EXPECT_EQ(std::vector<uint8_t>(ScreenMemory, ScreenMemory + 64000),
            std::vector<uint8_t>(64000, 0));
}

namespace {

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
  NumberPictureRows();
  memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
  Pc pc(TwoTurns);
  std::vector<std::vector<uint8_t>> screens(641);  // at each retrace of two turns
  for (int retrace = 1; retrace <= 640; ++retrace) {
    ASSERT_EQ(pc.Run(), PcEvent::kRetrace);
    screens[retrace] = ScreenNow();
  }
  ASSERT_EQ(pc.Run(), PcEvent::kExit);
  EXPECT_EQ(pc.Retraces(), 640u);  // 4 effects of 8 waits of 10 retraces, per turn

  auto row = [](const std::vector<uint8_t>& screen, int y) { return screen[y * 320]; };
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
  memset(bottomRowAlone.data() + 199 * 320, 199, 320);
  EXPECT_EQ(screens[321], bottomRowAlone);
  EXPECT_EQ(ScreenNow(), bottomRowAlone);
}

namespace {

void ExpandFromBottomOnly() {
  ExpandFromBottom();
}

}  // namespace

TEST(StretchEffects, ExpandFromBottomLeavesScreenRowZeroAtColourZero) {
  NumberPictureRows();
  memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
  Pc pc(ExpandFromBottomOnly);
  while (pc.Run() == PcEvent::kRetrace) {
  }
  EXPECT_EQ(pc.Retraces(), 80u);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(ScreenMemory[x], 0);
  for (int y = 1; y < 200; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 7], y);
}
