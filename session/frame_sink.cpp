// Feeding and finishing all of a run's sinks.
#include "session/frame_sink.h"

// Feeding goes in list order and stops at a failure, so the sinks after it miss that retrace.
bool FeedFrameSinks(FrameSinks& sinks, const DisplayedFrame& frame, std::string& error) {
  for (auto& sink : sinks) {
    if (!sink->Frame(frame)) {
      error = sink->Error();
      return false;
    }
  }
  return true;
}

bool FinishFrameSinks(FrameSinks& sinks, std::vector<std::string>& errors) {
  bool ok = true;
  for (auto& sink : sinks) {
    if (!sink->Finish()) {
      errors.push_back(sink->Error());
      // The loop goes on, since later sinks still need completing.
      ok = false;
    }
  }
  return ok;
}
