// Something that takes the emulated display at every retrace: a capture or a recording.
#pragma once

#include <string>

#include "platform/host/vga.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One retrace's display. False when the output failed; the sink then says why in Error().
  virtual bool Frame(const Vga& vga) = 0;
  // Completes the output, which appears under its name only now.
  virtual bool Finish() = 0;
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};
