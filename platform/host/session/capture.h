// The raw capture: per retrace, 1 byte video mode, the 64000 bytes of Screen (zeros in text
// mode) and the 768 bytes of the DAC, with no header.
#pragma once

#include "platform/host/output/output_file.h"
#include "platform/host/session/frame_sink.h"

constexpr size_t kCaptureRecordBytes = 1 + kScreenBytes + 3 * kDacColours;

class CaptureWriter : public FrameSink {
 public:
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;

 private:
  OutputFile file_;
};
