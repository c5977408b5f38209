// The raw capture: a capture record per retrace, with no header.
#pragma once

#include <array>

#include "frame/capture_record.h"
#include "output/output_file.h"
#include "session/frame_sink.h"

class CaptureWriter : public FrameSink {
 public:
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;
  OutputFile* Output() override { return &file_; }

 private:
  OutputFile file_;
  std::array<uint8_t, kCaptureRecordBytes> record_;
};
