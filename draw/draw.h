// Picture drawing: the zoom view, the row-sampled stretch effects and the screen clear.
#pragma once

#include <stdint.h>

// Fills Screen with Picture enlarged zoom times, the pixel at origin in the top-left block.
// Offsets wrap at 16 bits; a zoom of 0 draws as 1.
void DrawZoomView(uint16_t origin, uint16_t zoom);

enum Anchor : uint8_t { kAnchorTop, kAnchorBottom };
// What a row-sampled frame does with the screen rows it leaves out: keeps what they held,
// clears them to colour 0, or shows there the picture rows of the same number.
enum LeftOutRows : uint8_t { kRowsKept, kRowsBlack, kRowsFromPicture };
// Copies every (rowSkip + 1)-th picture row, packed against the anchor's edge, then fills the
// rows left out as asked: every row is written once, so while the frame is drawn each pixel
// shows either the frame before or this one.
void DrawRowSampled(Anchor anchor, uint16_t rowSkip, LeftOutRows leftOut = kRowsKept);
// Sets all of Screen to colour 0.
void ClearScreen();
