// A recording as an animated GIF at 320x200: GifEncoder's bytes written into the output file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "frame/displayed_frame.h"
#include "output/output_file.h"
#include "record/gif_encoder.h"
#include "session/frame_sink.h"

class GifRecorder : public FrameSink, private GifDestination {
 public:
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;
  OutputFile* Output() override { return &file_; }

 private:
  bool Write(const uint8_t* data, size_t size, std::string& error) override;
  bool Failed();

  OutputFile file_;
  // Made by Open, once the path is known for its messages.
  std::unique_ptr<GifEncoder> encoder_;
};
