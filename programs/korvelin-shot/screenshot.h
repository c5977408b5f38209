// One retrace of a raw capture as a PNG picture, drawn at the 4:3 shape of a VGA monitor (each
// screen pixel 1.2 times as tall as wide) by the display's painter, as the window and the page
// draw it: whole pixels stay sharp, and only where the scale is not whole are two blended.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "frame/displayed_frame.h"
#include "output/output_file.h"

// The picture of a record's screen and DAC, width x width*3/4, RGB; empty for a width out of
// the painter's range.
std::vector<uint8_t> ScaledPicture(const DisplayedFrame& frame, int width);

// The picture width x height, RGB: the screen at 4:3 as large as fits (a width that is a
// multiple of 4), centred on black.
std::vector<uint8_t> FittedPicture(const DisplayedFrame& frame, int width, int height);

// The records of a capture that a run asks for, by retrace (from 1), and how many it has.
struct CaptureRecords {
  uint64_t count = 0;
  std::map<uint64_t, std::vector<uint8_t>> records;
};

// Reads the capture at capturePath once, a file, a pipe or a FIFO alike, keeping the records of
// retraces; false with the reason when it cannot be read or is not a capture.
bool ReadCaptureRecords(const std::string& capturePath, const std::vector<uint64_t>& retraces,
                        CaptureRecords& read, std::string& error);

// Writes a record's picture to png, opened on pngPath and closed, not yet in place: width x
// height pixels (height 0: the 4:3 height of width).
bool WriteScreenshot(const std::vector<uint8_t>& record, int width, int height,
                     const std::string& pngPath, OutputFile& png, std::string& error);
