// The colours of a displayed frame as the painter takes them: one 32-bit pixel per colour index.
#pragma once

#include "platform/host/display/frame_painter.h"
#include "platform/host/machine/displayed_frame.h"

// Each colour as red, green, blue and 255 bytes in memory order, as a canvas's ImageData, a PNG
// writer and ffmpeg's rgba take them, whatever the processor's byte order.
PixelColours RgbaPixelColours(const DisplayedFrame& frame);
// Red, green, blue and 255 in the same order, as one pixel.
uint32_t RgbaPixel(uint8_t red, uint8_t green, uint8_t blue);
