// Picture drawing: the zoom view, the row-sampled stretch effects and the screen clear.
#pragma once

#include <stdint.h>

// Fills Screen with Picture enlarged zoom times, the pixel at origin in the top-left block.
// Offsets wrap at 16 bits; a zoom of 0 draws as 1.
void DrawZoomView(uint16_t origin, uint16_t zoom);

enum Anchor : uint8_t { kAnchorTop, kAnchorBottom };
// Copies every (rowSkip + 1)-th picture row, packed against the anchor's edge.
void DrawRowSampled(Anchor anchor, uint16_t rowSkip);
// The same frame with every other row at colour 0, as over a cleared screen, but with the rows
// copied first and only the rows they leave out cleared after them: while it is drawn, every
// pixel shows either the frame before or this one.
void DrawRowSampledOnBlack(Anchor anchor, uint16_t rowSkip);
// Sets all of Screen to colour 0.
void ClearScreen();
