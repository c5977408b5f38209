// Reading recordings back for the tests: a GIF's frames through giflib, a WebP's through
// libwebp's animation decoder, a video's through ffmpeg, and the picture a capture record
// should give.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/capture_file.h"

// A frame as a viewer shows it: the whole 320x200 screen once the frame is drawn.
struct GifFrame {
  std::vector<uint8_t> rgb;
  int delay = 0;  // centiseconds
};

// Every frame of a GIF, each image drawn over the screen the frames before it left. Fails the
// test when an image lies outside the screen, the first does not cover it all, an image is
// larger than the rectangle of the pixels it changes (one pixel when it changes none), or a
// local colour map repeats the global one.
std::vector<GifFrame> DecodeGif(const std::string& path);

struct WebpFrame {
  std::vector<uint8_t> rgb;  // 320x200
  int start = 0, end = 0;    // milliseconds
};

// Every frame of an animated WebP, composed onto the whole screen by libwebp; fails the test
// when it is not a 320x200 animation that plays forever.
std::vector<WebpFrame> DecodeWebp(const std::string& path);

// Checks a GIF against the capture of the same run: every delay a whole number of
// 2-centisecond steps; at each step's moment the frame on display is the retrace on display
// then; the GIF's length is the capture's within one retrace; consecutive frames differ unless
// the first is as long as a delay can be. Returns the number of frames.
size_t ExpectGifFollowsCapture(const std::string& gifPath, const CaptureFile& capture);

// Checks a WebP likewise: at the middle of each retrace the frame on display is its record;
// each frame begins within half a millisecond of a retrace's start; its length is the
// capture's within one retrace; consecutive frames differ (but for one picture throughout,
// which takes two). Returns the number of frames.
size_t ExpectWebpFollowsCapture(const std::string& webpPath, const CaptureFile& capture);

// The 8-bit RGB picture a capture record shows, each colour round(255 * v / 63).
std::vector<uint8_t> RecordRgb(const CaptureRecord& record);

// True when program can be found on PATH.
bool OnPath(const std::string& program);

// Runs argv (argv[0] found on PATH) and returns its standard output; fails the test when it
// does not exit with 0.
std::string RunForOutput(const std::vector<std::string>& argv);
