// One retrace of a raw capture as a PNG picture, drawn at the 4:3 shape of a VGA monitor (each
// screen pixel 1.2 times as tall as wide) by the display's painter, as the window and the page
// draw it: whole pixels stay sharp, and only where the scale is not whole are two blended.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame/displayed_frame.h"
#include "output/output_file.h"

// The picture of a record's screen and DAC, width x width*3/4, RGB; empty for a width out of
// the painter's range.
std::vector<uint8_t> ScaledPicture(const DisplayedFrame& frame, int width);

// The number of records in the capture at capturePath; false with the reason when it cannot be
// read or is not a capture.
bool CountCaptureRecords(const std::string& capturePath, uint64_t& records, std::string& error);

// The picture width x height, RGB: the screen at 4:3 as large as fits (a width that is a
// multiple of 4), centred on black.
std::vector<uint8_t> FittedPicture(const DisplayedFrame& frame, int width, int height);

// Reads record n (from 1) of the capture at capturePath and writes it to png, opened on pngPath
// and closed, not yet in place: width x height pixels (height 0: the 4:3 height of width).
bool WriteScreenshot(const std::string& capturePath, uint64_t retrace, int width, int height,
                     const std::string& pngPath, OutputFile& png, std::string& error);
