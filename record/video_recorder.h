// A recording as a video through the ffmpeg program, at 1280x960 (the monitor's 4:3 shape):
// each retrace drawn by the display's painter with its rows at their final height, every screen
// row 4.8 lines tall and sharp, goes down a pipe as raw RGBA, one pixel a screen column; ffmpeg
// widens each column into four and encodes the frames.
#pragma once

#include <string>
#include <vector>

#include "display/rgba_picture.h"
#include "frame/displayed_frame.h"
#include "output/output_file.h"
#include "record/piped_child.h"
#include "session/frame_sink.h"

// A container and the encoder settings that suit it.
struct VideoFormat {
  const char* extension;             // with the dot
  const char* muxer;                 // ffmpeg's name for the container
  const char* const* codecOptions;   // each list ends with nullptr
  const char* const* fileOptions;    // for a file of our own, which ffmpeg may seek in
  const char* const* streamOptions;  // for a destination that is written front to back
};

// The video's size, and the picture the recorder gives ffmpeg: as the painter draws it at that
// size, but with each column once (kWidth is a whole number of screen widths).
constexpr int kVideoWidth = 1280, kVideoHeight = 960;
static_assert(kVideoWidth % kScreenWidth == 0);
bool PrepareVideoPicture(RgbaPicture& picture);

class VideoRecorder : public FrameSink {
 public:
  explicit VideoRecorder(const VideoFormat& format) : format_(format) {}
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;
  OutputFile* Output() override { return &file_; }

 private:
  std::vector<std::string> Arguments() const;
  bool ProbeFinished(std::string& why) const;

  const VideoFormat& format_;
  std::string path_;
  // What ffmpeg writes into, through a descriptor it is given; renamed into place only when
  // ffmpeg has succeeded. Declared first, so that it is removed only after a running ffmpeg has
  // been stopped.
  OutputFile file_;
  PipedChild encoder_;
  RgbaPicture picture_;
  uint64_t frames_ = 0;
};
