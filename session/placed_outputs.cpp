// Placing or dropping the files of a run that has ended (native programs only: a web page
// writes none).
#include "output/placing.h"
#include "session/show_session.h"

bool PlaceFrameSinks(FrameSinks& sinks, std::string& error) {
  std::vector<OutputFile*> files;
  for (auto& sink : sinks) {
    if (OutputFile* file = sink->Output()) files.push_back(file);
  }
  return output::PlaceTogether(files, true, error);
}

bool ShowSession::PlaceOutputs(std::string& error) {
  bool placed = !outputsFinished_ || PlaceFrameSinks(sinks_, error);
  DropOutputs();
  return placed;
}

void ShowSession::DropOutputs() {
  sinks_.clear();
  outputsFinished_ = false;
}
