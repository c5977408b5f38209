// The recorders of a build that leaves them out: every --record name is refused.
#include "record/recorder.h"

bool IsRecordingName(const std::string&) {
  return false;
}

const char* RecordingNames() {
  return "a format of the recorders, which this build leaves out";
}

std::unique_ptr<FrameSink> OpenRecorder(const std::string& path, std::string& error) {
  error = "cannot record " + path + ": this build has no recorders";
  return nullptr;
}
