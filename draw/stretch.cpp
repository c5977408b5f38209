// Row-sampled frames of the stretch effects, and the screen clear.
#include "draw/draw.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kPictureRows = kScreenHeight;

// The rows the frame leaves out (below the copied ones with the top anchor, above them with
// the bottom anchor) keep what they held, or are cleared in one fill once the copies are in
// place.
void DrawFrame(Anchor anchor, uint16_t rowSkip, bool onBlack) {
  // 32-bit row numbers: a RowSkip near 65535 must end the loop, not wrap back into it.
  uint32_t step = uint32_t{rowSkip} + 1;
  uint16_t y = 0, firstLeftOut = 0, leftOut;
  if (anchor == kAnchorTop) {
    for (uint32_t r = 0; r < kPictureRows; r += step, ++y) {
      CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
    }
    firstLeftOut = y;
    leftOut = kScreenHeight - y;
  } else {
    y = kPictureRows - 1;
    int32_t r = kPictureRows - 1;
    do {
      CopyPictureToScreen(y * kScreenWidth, static_cast<uint16_t>(r * kScreenWidth), kScreenWidth);
      --y;
      r -= static_cast<int32_t>(step);
    } while (r > 0);
    leftOut = y + 1;
  }
  if (onBlack) FillScreen(firstLeftOut * kScreenWidth, leftOut * kScreenWidth, 0);
}

}  // namespace

void DrawRowSampled(Anchor anchor, uint16_t rowSkip) {
  DrawFrame(anchor, rowSkip, false);
}

void DrawRowSampledOnBlack(Anchor anchor, uint16_t rowSkip) {
  DrawFrame(anchor, rowSkip, true);
}

void ClearScreen() {
  FillScreen(0, kScreenBytes, 0);
}
