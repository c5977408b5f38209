// A recording as a lossless animated WebP at 320x200, through libwebp's animation encoder:
// every retrace's picture at its own time in milliseconds (14 or 15 apart, from the retrace's
// number, so never drifting), retraces that look alike merged into one longer frame.
#pragma once

#include <stdint.h>

#include <memory>

#include "frame/displayed_frame.h"
#include "output/output_file.h"
#include "record/shown_picture.h"
#include "session/frame_sink.h"

struct WebPAnimEncoder;
struct WebPConfig;
struct WebPPicture;

class WebpRecorder : public FrameSink {
 public:
  WebpRecorder();
  ~WebpRecorder() override;
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;
  OutputFile* Output() override { return &file_; }

 private:
  bool TimeOf(uint64_t retrace, int& milliseconds);
  bool Add(uint64_t retrace);
  bool EncoderFailed(const char* what);

  std::string path_;
  OutputFile file_;
  WebPAnimEncoder* encoder_ = nullptr;
  std::unique_ptr<WebPConfig> config_;
  std::unique_ptr<WebPPicture> picture_;
  uint64_t retraces_ = 0;
  // The picture added last, and how many have been.
  ShownPicture added_;
  uint64_t framesAdded_ = 0;
};
