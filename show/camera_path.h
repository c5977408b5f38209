// The camera path of the opening sequence: eight legs, each a number of frames and the step
// that every frame applies to ViewOrigin and Zoom before it is drawn.
#pragma once

#include <stdint.h>

struct CameraLeg {
  uint16_t frames;
  int16_t originStep;  // picture offset: -1 is one column left, -320 one row up
  int8_t zoomStep;
};

constexpr uint16_t kFirstViewOrigin = 100 * 320 + 160;  // the picture's centre pixel
constexpr uint16_t kFirstZoom = 51;
// Leg 1 sets Zoom to 52 - k on its k-th frame; starting the path one above the first frame's
// zoom makes every leg a plain step before each of its frames.
constexpr uint16_t kPathStartZoom = kFirstZoom + 1;

constexpr CameraLeg kCameraPath[] = {
    {50, 0, -1},     // zoom out from 51 to 2 on the centre pixel
    {160, -1, 0},    // left to the left edge
    {100, -319, 0},  // right and up to the top edge
    {60, 1, 0},      // right
    {100, 320, 0},   // down to the centre
    {100, -321, 0},  // left and up to the top edge
    {60, -1, 0},     // left to the top-left corner
    {62, 0, 1},      // zoom into the top-left corner, from 3 to 64
};

constexpr uint64_t PathFrames() {
  uint64_t frames = 0;
  for (const CameraLeg& leg : kCameraPath) frames += leg.frames;
  return frames;
}
