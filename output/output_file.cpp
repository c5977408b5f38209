// The output writer that Linux and Windows share: what is written is gathered into large
// pieces, an ordinary file goes under a hidden temporary name beside its target and is moved
// into place once synced, and every failure names the output. What is the system's own (how a
// name is looked at and opened, the calls under each step) is in output_file_posix.cpp and
// output_file_windows.cpp, over file_primitives.h.
#include "output/output_file.h"

#include "output/file_primitives.h"
#include "output/hidden_names.h"
#include "output/paths.h"
#include "output/placing.h"

namespace {

constexpr size_t kHeldBytes = 256 * 1024;
// Less for a reader that takes the output as it comes: the size of a pipe's buffer.
constexpr size_t kHeldDirectBytes = 64 * 1024;
constexpr int kNameAttempts = 100;

}  // namespace

std::string OutputFile::Complaint(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) output::CloseFile(fd_);
  if (!temporary_.empty()) output::RemoveFile(temporary_);
  if (partLock_ >= 0) output::CloseFile(partLock_);
}

bool OutputFile::Fail(std::string& error) {
  error = Complaint(path_, output::LastFailure());
  return false;
}

bool OutputFile::OpenStandardOutput(std::string& error) {
  path_ = target_ = "standard output";
  return OpenDirect(path_, true, error);
}

void OutputFile::CloseTemporary() {
  if (partLock_ >= 0) output::CloseFile(partLock_);
  partLock_ = -1;
  if (fd_ >= 0) output::CloseFile(fd_);
  fd_ = -1;
}

bool OutputFile::OpenTemporary(std::string& error) {
  std::string why;
  for (int attempt = 0; attempt < kNameAttempts && why.empty(); ++attempt) {
    temporary_ = output::HiddenName(output::FolderOf(target_), output::NameOf(target_),
                                    output::HiddenKind::kPart);
    output::Created created = output::CreateExclusive(temporary_, fd_);
    if (created == output::Created::kTaken) continue;
    if (created == output::Created::kFailed) {
      why = output::LastFailure();
      break;
    }
    Locking locking = LockTemporary();
    if (locking == Locking::kLocked) {
      KeepModeOfTarget();
      return true;
    }
    if (locking == Locking::kFailed) {
      why = output::LastFailure();
      output::RemoveFile(temporary_);
    }
    CloseTemporary();
  }
  temporary_.clear();
  error = Complaint(path_, why.empty() ? "no free temporary name beside it" : why);
  return false;
}

bool OutputFile::Flush(std::string& error) {
  if (held_.empty()) return true;
  bool ok = output::WriteOut(fd_, held_.data(), held_.size(), writing_);
  held_.clear();
  return ok || Fail(error);
}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  if (fd_ < 0) {
    error = Complaint(path_, "it is not open");
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Small writes (giflib's are of a few bytes) are gathered into large ones; what is held is
  // written out at Close, before anything else the program prints on standard output.
  size_t held = direct_ ? kHeldDirectBytes : kHeldBytes;
  if (held_.size() + size <= held) {
    held_.insert(held_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush(error)) return false;
  if (size < held) {
    held_.assign(bytes, bytes + size);
    return true;
  }
  return output::WriteOut(fd_, bytes, size, writing_) || Fail(error);
}

bool OutputFile::WrittenSize(uint64_t& size) const {
  uint64_t onDisk = 0;
  if (fd_ < 0 || !output::FileSize(fd_, onDisk)) return false;
  size = onDisk + held_.size();
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (fd_ < 0) {
    error = Complaint(path_, "it is not open");
    return false;
  }
  bool ok = Flush(error);
  if (ok && !direct_ && !output::SyncToDisk(fd_)) ok = Fail(error);
  if (!output::CloseFile(fd_) && ok) ok = Fail(error);
  fd_ = -1;
  return ok;
}

bool OutputFile::Place(bool replace, std::string& error) {
  if (direct_) return true;
  if (temporary_.empty()) {
    error = Complaint(path_, "it was not written");
    return false;
  }
  output::Moved moved = output::MoveIntoPlace(temporary_, target_, replace);
  if (moved != output::Moved::kMoved) {
    error = moved == output::Moved::kExists ? path_ + " already exists"
                                            : Complaint(path_, output::LastFailure());
    return false;
  }
  temporary_.clear();
  if (partLock_ >= 0) output::CloseFile(partLock_);
  partLock_ = -1;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  return Close(error) && output::PlaceTogether({this}, true, error);
}
