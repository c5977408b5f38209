// Reading recordings back for the tests: a GIF's frames through giflib, a video's through
// ffmpeg, and the picture a capture record should give.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/capture_file.h"

struct GifFrame {
  std::vector<uint8_t> rgb;  // 320x200
  int delay = 0;             // centiseconds
};

// Every frame of a GIF whose frames each cover the whole 320x200 screen; fails the test
// otherwise.
std::vector<GifFrame> DecodeGif(const std::string& path);

// Checks that the GIF has one frame for each run of equal consecutive retraces of the capture,
// in that run's colours, with delays that keep within half a centisecond of 70.086 retraces a
// second at every frame; returns the number of frames.
size_t ExpectGifFollowsCapture(const std::string& gifPath, const CaptureFile& capture);

// The 8-bit RGB picture a capture record shows, each colour round(255 * v / 63).
std::vector<uint8_t> RecordRgb(const CaptureRecord& record);

// Runs argv (argv[0] found on PATH) and returns its standard output; fails the test when it
// does not exit with 0.
std::string RunForOutput(const std::vector<std::string>& argv);
