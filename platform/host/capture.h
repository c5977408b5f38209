// The raw capture: per retrace, 1 byte video mode, the 64000 bytes of Screen (zeros in text
// mode) and the 768 bytes of the DAC, with no header.
#pragma once

#include "platform/host/frame_sink.h"
#include "platform/host/output/output_file.h"

constexpr size_t kCaptureRecordBytes = 1 + 64000 + 768;

class CaptureWriter : public FrameSink {
 public:
  bool Open(const std::string& path);
  bool Frame(const Vga& vga) override;
  bool Finish() override;

 private:
  OutputFile file_;
};
