// The opening sequence: the first enlarged frame, the fade-in and the camera path.
#include "draw/draw.h"
#include "palette/palette.h"
#include "platform/platform.h"
#include "show/camera_path.h"
#include "show/show.h"

// Shows the enlarged picture, fades it in, then walks kCameraPath one frame a retrace; a waiting
// key leaves through CloseShow, which does not return.
uint16_t ViewOrigin;
uint16_t Zoom;

void RunOpeningSequence() {
  DrawZoomView(kFirstViewOrigin, kFirstZoom);
  FadePalette();
  ViewOrigin = kFirstViewOrigin;
  Zoom = kPathStartZoom;
  for (const CameraLeg& leg : kCameraPath) {
    for (uint16_t frame = 0; frame < leg.frames; ++frame) {
      // The sum is signed before the cast, so negative steps work: 32160 - 1 gives 32159.
      ViewOrigin = static_cast<uint16_t>(ViewOrigin + leg.originStep);
      Zoom = static_cast<uint16_t>(Zoom + leg.zoomStep);
      WaitRetrace();
      DrawZoomView(ViewOrigin, Zoom);
      if (KeyWaiting()) CloseShow();
    }
  }
}
