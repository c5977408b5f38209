// Row-sampled frames of the stretch effects, and the screen clear.
#include "draw/draw.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kPictureRows = kScreenHeight;
}  // namespace

// The rows left out end at row 199, but GCC cannot see it through the two loops and warns, on the
// emulated PC, of a copy past the end of Screen.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
void DrawRowSampled(Anchor anchor, uint16_t rowSkip, LeftOutRows leftOut) {
  // 32-bit row numbers: a RowSkip near 65535 must end the loop, not wrap back into it.
  uint32_t step = uint32_t{rowSkip} + 1;
  uint16_t y = 0, firstLeftOut = 0, leftOutRows;
  if (anchor == kAnchorTop) {
    for (uint32_t r = 0; r < kPictureRows; r += step, ++y) {
      CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
    }
    firstLeftOut = y;
    leftOutRows = kScreenHeight - y;
  } else {
    y = kPictureRows - 1;
    int32_t r = kPictureRows - 1;
    do {
      CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
      --y;
      r -= static_cast<int32_t>(step);
    } while (r > 0);
    leftOutRows = y + 1;
  }
  uint16_t offset = firstLeftOut * kScreenWidth, bytes = leftOutRows * kScreenWidth;
  if (leftOut == kRowsBlack) FillScreen(offset, bytes, 0);
  if (leftOut == kRowsFromPicture) CopyPictureToScreen(offset, offset, bytes);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void ClearScreen() {
  FillScreen(0, kScreenBytes, 0);
}
