// Writing capture records.
#include "session/capture.h"

// Each retrace overwrites the one reused record and goes straight to the file, between Open and
// Finish.
bool CaptureWriter::Open(const std::string& path) {
  return file_.Open(path, error_);
}

bool CaptureWriter::Frame(const DisplayedFrame& frame) {
  PackCaptureRecord(frame, record_.data());
  return file_.Write(record_.data(), record_.size(), error_);
}

bool CaptureWriter::Finish() {
  return file_.Close(error_);
}
