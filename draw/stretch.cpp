// Row-sampled frames of the stretch effects, and the screen clear between them.
#include "draw/draw.h"
#include "platform/platform.h"

namespace {
constexpr uint16_t kPictureRows = kScreenHeight;
}  // namespace

void DrawRowSampled(Anchor anchor, uint16_t rowSkip) {
  // 32-bit row numbers: a RowSkip near 65535 must end the loop, not wrap back into it.
  uint32_t step = uint32_t{rowSkip} + 1;
  if (anchor == kAnchorTop) {
    uint16_t y = 0;
    for (uint32_t r = 0; r < kPictureRows; r += step, ++y) {
      CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
    }
    return;
  }
  uint16_t y = kPictureRows - 1;
  int32_t r = kPictureRows - 1;
  do {
    CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
    --y;
    r -= static_cast<int32_t>(step);
  } while (r > 0);
}

void ClearScreen() {
  FillScreen(0, kScreenBytes, 0);
}
