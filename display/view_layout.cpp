// Fitting the 4:3 picture into an output.
#include "display/view_layout.h"

#include <algorithm>

#include "platform/screen.h"

// Cross-multiplies to find which side limits the 4:3 picture, fills that one and rounds the other
// to nearest; an empty output keeps the zero-size default.
ViewLayout FitPicture(int outputWidth, int outputHeight) {
  ViewLayout layout;
  if (outputWidth <= 0 || outputHeight <= 0) return layout;
  if (outputWidth * 3 <= outputHeight * 4) {
    layout.width = outputWidth;
    layout.height = std::min(outputHeight, (outputWidth * 3 + 2) / 4);
  } else {
    layout.height = outputHeight;
    layout.width = std::min(outputWidth, (outputHeight * 4 + 1) / 3);
  }
  layout.x = (outputWidth - layout.width) / 2;
  layout.y = (outputHeight - layout.height) / 2;
  // A 1024x768 picture gives 3 and 3; one below 320x200 still gets 1.
  layout.prescaleX = std::max(1, layout.width / kScreenWidth);
  layout.prescaleY = std::max(1, layout.height / kScreenHeight);
  return layout;
}
