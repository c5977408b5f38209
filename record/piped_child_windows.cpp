// On Windows no child is started yet: a video recording is refused with the reason, before
// anything is written, and GIF and WebP recordings (which need no child) are made as on Linux.
#include "record/piped_child.h"

PipedChild::~PipedChild() = default;

bool PipedChild::ForwardOutputTo(OutputFile& destination, std::string&) {
  destination_ = &destination;
  return true;
}

bool PipedChild::Start(const std::vector<std::string>& argv, std::string& error, bool& notFound) {
  notFound = false;
  error = "cannot record video with " + (argv.empty() ? std::string() : argv[0]) +
          ": the Windows build records GIF and WebP only";
  return false;
}

bool PipedChild::Write(const void*, size_t, std::string& error) {
  error = "no video encoder is running";
  return false;
}

bool PipedChild::Finish(std::string& error) {
  error = "no video encoder is running";
  return false;
}
