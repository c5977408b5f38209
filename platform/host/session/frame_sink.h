// Something that takes the display at every retrace: a capture or a recording.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/machine/displayed_frame.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One retrace's display. False when the output failed; the sink then says why in Error().
  virtual bool Frame(const DisplayedFrame& frame) = 0;
  // Completes the output, which appears under its name only now.
  virtual bool Finish() = 0;
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

using FrameSinks = std::vector<std::unique_ptr<FrameSink>>;

// Hands one retrace to every sink; false at the first that fails, with its reason in error.
bool FeedFrameSinks(FrameSinks& sinks, const DisplayedFrame& frame, std::string& error);
// Finishes every sink, even after one has failed; false when any did, with each failure's
// reason added to errors.
bool FinishFrameSinks(FrameSinks& sinks, std::vector<std::string>& errors);
