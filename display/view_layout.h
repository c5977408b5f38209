// Where the 320x200 picture goes in an output of any size: the 4:3 shape of a VGA monitor (each
// pixel 1.2 times as tall as wide), as large as fits, centred between black borders.
#pragma once

struct ViewLayout {
  int x = 0, y = 0;  // top-left corner in the output
  int width = 0, height = 0;
  // Whole-number enlargement made with nearest-neighbour before the smooth scale to the final
  // size, which keeps the pixels sharp where the final scale is not whole.
  int prescaleX = 1, prescaleY = 1;
};

ViewLayout FitPicture(int outputWidth, int outputHeight);
