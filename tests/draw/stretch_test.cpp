// Row-sampled frames: which picture rows each RowSkip copies, and what the rows left out show;
// and the screen clear.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/draw.h"
#include "machine/memory.h"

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

    // The rows left out, cleared or from the picture: the same copies, then the rest filled.
    for (Anchor anchor : {kAnchorTop, kAnchorBottom}) {
      memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
      DrawRowSampled(anchor, c.skip);
      std::vector<uint8_t> black(ScreenMemory, ScreenMemory + 64000), picture = black;
      for (size_t i = 0; i < black.size(); ++i) {
        if (black[i] != kUntouched) continue;
        black[i] = 0;
        picture[i] = PictureMemory[i];
      }
      memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
      DrawRowSampled(anchor, c.skip, kRowsBlack);
      EXPECT_EQ(std::vector<uint8_t>(ScreenMemory, ScreenMemory + 64000), black) << anchor;
      memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
      DrawRowSampled(anchor, c.skip, kRowsFromPicture);
      EXPECT_EQ(std::vector<uint8_t>(ScreenMemory, ScreenMemory + 64000), picture) << anchor;
    }
  }
}

TEST(ClearScreen, SetsEveryByteToColourZero) {
  memset(ScreenMemory, kUntouched, sizeof ScreenMemory);
  ClearScreen();
  EXPECT_EQ(std::vector<uint8_t>(ScreenMemory, ScreenMemory + 64000),
            std::vector<uint8_t>(64000, 0));
}
