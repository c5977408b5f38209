// DOSBox's own video of the show walked against the emulated PC's retraces: each DOSBox frame
// must be one retrace's screen whole, or a tear of two consecutive ones (every pixel from one
// or the other), found at or after the retrace the frame before it matched.
#pragma once

#include <stdint.h>

#include <string>

struct VideoWalk {
  std::string error;  // set when the video could not be read or ended too soon
  int frames = 0;     // DOSBox frames walked, up to the one that reached the last retrace
  int whole = 0, tears = 0, bad = 0;
  int firstBad = -1;  // the DOSBox frame number of the first bad frame
  // DOSBox frames whose newest retrace lies on the camera path, and how many of them show a
  // retrace exactly one after the frame before on the path: at 70 frames a second, all but the
  // first.
  int pathFrames = 0, pathSteps = 0;
};

// The retraces at which the camera path's frames are on the emulated PC's screen: the first
// that differs from the fade-in's picture, and the last before the stretch cycle's first frame
// is drawn over it.
constexpr uint64_t kFirstPathRetrace = 255, kLastPathRetrace = 944;
// One turn of the stretch cycle after the path.
constexpr uint64_t kLastWalkedRetrace = kLastPathRetrace + 321;

// Walks video (a 320x200 capture) against the show run on the emulated PC in showFolder, from
// retrace 1 to lastRetrace.
VideoWalk WalkDosBoxVideo(const std::string& video, const std::string& showFolder,
                          uint64_t lastRetrace = kLastWalkedRetrace);
