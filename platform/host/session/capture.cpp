// Writing capture records.
#include "platform/host/session/capture.h"

// Appends mode, indices and DAC bytes per frame, stopping at the first failed write; the file gets
// its name only in Finish.
bool CaptureWriter::Open(const std::string& path) {
  return file_.Open(path, error_);
}

bool CaptureWriter::Frame(const DisplayedFrame& frame) {
  return file_.Write(&frame.mode, 1, error_) &&
         file_.Write(frame.indices.data(), frame.indices.size(), error_) &&
         file_.Write(frame.dac.data(), frame.dac.size(), error_);
}

bool CaptureWriter::Finish() {
  return file_.Commit(error_);
}
