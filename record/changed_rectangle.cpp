// Finding the changed rectangle: the first and last changed rows, then the widest columns
// changed between them.
#include "record/changed_rectangle.h"

namespace {

bool Changed(const ScreenCanvas& canvas, const ShownPicture& picture, int x, int y) {
  int pixel = y * kScreenWidth + x;
  return canvas[pixel] != picture.At(pixel);
}

bool RowChanged(const ScreenCanvas& canvas, const ShownPicture& picture, int y) {
  for (int x = 0; x < kScreenWidth; ++x) {
    if (Changed(canvas, picture, x, y)) return true;
  }
  return false;
}

}  // namespace

ScreenRect ChangedRectangle(const ScreenCanvas& canvas, const ShownPicture& picture) {
  int top = 0;
  while (top < kScreenHeight && !RowChanged(canvas, picture, top)) ++top;
  if (top == kScreenHeight) return {};
  int bottom = kScreenHeight - 1;
  while (!RowChanged(canvas, picture, bottom)) --bottom;
  // Columns [left, right]; each row only needs looking at outside what is found so far.
  int left = kScreenWidth, right = -1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < left; ++x) {
      if (Changed(canvas, picture, x, y)) left = x;
    }
    for (int x = kScreenWidth - 1; x > right; --x) {
      if (Changed(canvas, picture, x, y)) right = x;
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}
