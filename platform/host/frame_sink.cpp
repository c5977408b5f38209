// Feeding and finishing all of a run's sinks.
#include "platform/host/frame_sink.h"

#include <stdio.h>

// Passes one display to the sinks in order and stops at the first failure, whereas finishing tries
// every sink and prints each failure itself.
bool FeedFrameSinks(FrameSinks& sinks, const Vga& vga, std::string& error) {
  for (auto& sink : sinks) {
    if (!sink->Frame(vga)) {
      error = sink->Error();
      return false;
    }
  }
  return true;
}

bool FinishFrameSinks(FrameSinks& sinks) {
  bool ok = true;
  for (auto& sink : sinks) {
    if (!sink->Finish()) {
      fprintf(stderr, "korvelin: %s\n", sink->Error().c_str());
      ok = false;
    }
  }
  return ok;
}
