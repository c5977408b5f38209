// Writing capture records.
#include "platform/host/capture.h"

#include <array>

namespace {
const std::array<uint8_t, 64000> kBlankScreen{};
}

bool CaptureWriter::Open(const std::string& path) {
  return file_.Open(path, error_);
}

bool CaptureWriter::Frame(const Vga& vga) {
  uint8_t mode = vga.Mode();
  const uint8_t* screen = vga.InGraphicsMode() ? vga.Screen() : kBlankScreen.data();
  // Three writes make one record of 64769 bytes, and && stops at the first that fails, so a failed
  // Frame can end with part of a record written.
  return file_.Write(&mode, 1, error_) && file_.Write(screen, 64000, error_) &&
         file_.Write(vga.dac().Colours().data(), 768, error_);
}

bool CaptureWriter::Finish() {
  return file_.Commit(error_);
}
