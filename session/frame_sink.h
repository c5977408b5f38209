// Something that takes the display at every retrace: a capture or a recording.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/displayed_frame.h"

class OutputFile;

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One retrace's display. False when the output failed; the sink then says why in Error().
  virtual bool Frame(const DisplayedFrame& frame) = 0;
  // Completes the output under its temporary name; it is placed with the run's others.
  virtual bool Finish() = 0;
  // The file to place once the run has succeeded; null for a sink that writes none.
  virtual OutputFile* Output() { return nullptr; }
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
// Places the finished sinks' files all together, replacing what is there, or none of them.
bool PlaceFrameSinks(FrameSinks& sinks, std::string& error);
