// Writing to a temporary file beside the target and renaming it into place.
#include "platform/host/output_file.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

// Collects output in a temporary file beside the target, and only a successful Commit renames it
// to the real name. Destroying the object or a failed Commit deletes the temporary file instead.
OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  // After Commit file_ is null, so the destructor leaves the renamed file alone.
  if (file_ == nullptr) return;
  fclose(file_);
  file_ = nullptr;
  unlink(temporary_.c_str());
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  temporary_ = path + ".part." + std::to_string(getpid());
  file_ = fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write " + path + ": " + strerror(errno);
    return false;
  }
  return true;
}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  if (fwrite(data, 1, size, file_) == size) return true;
  error = "cannot write " + path_ + ": " + strerror(errno);
  return false;
}

bool OutputFile::Commit(std::string& error) {
  bool ok = fflush(file_) == 0;
  // fclose comes first in the expression so that the stream is closed even when the flush failed.
  ok = fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok && rename(temporary_.c_str(), path_.c_str()) == 0) return true;
  error = "cannot write " + path_ + ": " + strerror(errno);
  unlink(temporary_.c_str());
  return false;
}
