// The zoom view: each picture row is expanded once into a line and the line is copied to every
// screen row it serves, so Screen is written top to bottom and never read.
#include "draw/draw.h"
#include "platform/platform.h"

namespace {

// The screen line of the picture row being drawn, with the slack the platform may write past
// column 320.
uint8_t ZoomLine[kZoomLineBytes];

}  // namespace

void DrawZoomView(uint16_t origin, uint16_t zoom) {
  if (zoom == 0) zoom = 1;
  uint16_t source = origin;
  uint16_t screen = 0;
  for (uint16_t y = 0; y < kScreenHeight; source += kScreenWidth) {
    if (zoom == 1) {
      CopyPictureToScreen(screen, source, kScreenWidth);
      screen += kScreenWidth;
      ++y;
      continue;
    }
    ExpandPictureToLine(ZoomLine, source, zoom);
    for (uint16_t row = 0; row < zoom && y < kScreenHeight; ++row, ++y) {
      CopyLineToScreen(screen, ZoomLine, kScreenWidth);
      screen += kScreenWidth;
    }
  }
}
