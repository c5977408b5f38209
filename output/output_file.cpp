// The temporary file is created with O_CREAT|O_EXCL|O_NOFOLLOW under a random name, so a link
// or file planted beside the target is never written through; it stays in the target's folder
// so that the rename never crosses file systems. Its writer holds a flock on it until it is
// placed or removed, which tells a later run's clean-up that the file has a living owner.
#include "output/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "output/direct_writing.h"
#include "output/hidden_names.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/stop_waits.h"

namespace {

using output::Writing;

constexpr size_t kHeldBytes = 256 * 1024;
// Less for a reader that takes the output as it comes: the size of a pipe's buffer.
constexpr size_t kHeldDirectBytes = 64 * 1024;
constexpr int kNameAttempts = 100;

std::string Complaint(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

// A FIFO opened for writing blocks until a reader comes: opened without blocking instead, and
// tried again until one does or a stop signal arrives.
int OpenWaitingForReader(const char* path) {
  constexpr int kRetryMs = 20;
  for (;;) {
    int fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != ENXIO) return fd;
    bool timedOut = false;
    if (!stop::Wait(-1, 0, kRetryMs, &timedOut)) return -1;
  }
}

bool SameAsStandardOutput(const struct stat& info) {
  struct stat out;
  return fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == info.st_dev && out.st_ino == info.st_ino;
}

// Devices and FIFOs take writes in order and cannot be replaced by a file.
bool WrittenDirectly(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
  if (partLock_ >= 0) close(partLock_);
}

bool OutputFile::Fail(std::string& error) {
  // A wait for a slow reader that a stop signal ended.
  error = Complaint(path_,
                    errno == EINTR ? "interrupted while waiting for its reader" : strerror(errno));
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  path_ = target_ = path;
  constexpr int kLooks = 5;
  struct stat reached, named;
  bool exists = false, loop = false, present = false;
  for (int look = 0; look < kLooks; ++look) {
    exists = stat(path.c_str(), &reached) == 0;
    loop = !exists && errno == ELOOP;
    present = lstat(path.c_str(), &named) == 0;
    // Not there, then there and no link: another run renamed it away and back between the two
    // looks. Look again.
    if (exists || !present || S_ISLNK(named.st_mode)) break;
  }
  if (exists && SameAsStandardOutput(reached)) return OpenDirect(path, true, error);
  if (present) {
    if (!exists) {
      error = Complaint(path, loop ? "it is a link loop" : "it is a link to nothing");
      return false;
    }
    if (S_ISDIR(reached.st_mode)) {
      error = Complaint(path, "it is a folder");
      return false;
    }
    if (WrittenDirectly(reached.st_mode)) return OpenDirect(path, false, error);
    if (!S_ISREG(reached.st_mode)) {
      error = Complaint(path, "it is neither a file, a character device nor a FIFO");
      return false;
    }
    if (S_ISLNK(named.st_mode)) {
      char resolved[PATH_MAX];
      if (realpath(path.c_str(), resolved) == nullptr) return Fail(error);
      target_ = resolved;
    }
  }
  return OpenTemporary(error);
}

bool OutputFile::OpenStandardOutput(std::string& error) {
  path_ = target_ = "standard output";
  return OpenDirect(path_, true, error);
}

bool OutputFile::OpenDirect(const std::string& path, bool standardOutput, std::string& error) {
  direct_ = true;
  writing_ = Writing::kOwn;
  fd_ = standardOutput ? output::OpenStandardForWriting(STDOUT_FILENO, writing_)
                       : OpenWaitingForReader(path.c_str());
  if (fd_ < 0) return Fail(error);
  struct stat info;
  if (fstat(fd_, &info) != 0) return Fail(error);
  if (!standardOutput && !WrittenDirectly(info.st_mode)) {
    error = Complaint(path, "it changed while it was being opened");
    return false;
  }
  standardOutput_ = standardOutput;
  return true;
}

// Another run's clean-up may find the new file before its lock is taken and remove it as a dead
// run's: then the lock is refused, or the name no longer leads to the file, and the caller tries
// another name (kLost).
OutputFile::Locking OutputFile::LockTemporary() {
  partLock_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (partLock_ < 0) return Locking::kFailed;
  if (flock(partLock_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return Locking::kLost;
    // A file system without locks has no clean-up either.
    return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL ? Locking::kLocked
                                                                     : Locking::kFailed;
  }
  struct stat opened, named;
  if (fstat(fd_, &opened) != 0) return Locking::kFailed;
  bool same = lstat(temporary_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
              opened.st_ino == named.st_ino;
  return same ? Locking::kLocked : Locking::kLost;
}

void OutputFile::CloseTemporary() {
  if (partLock_ >= 0) close(partLock_);
  partLock_ = -1;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool OutputFile::OpenTemporary(std::string& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = output::HiddenName(output::FolderOf(target_), output::NameOf(target_),
                                    output::HiddenKind::kPart);
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
    if (fd_ < 0) continue;
    Locking locking = LockTemporary();
    if (locking == Locking::kLocked) {
      KeepModeOfTarget();
      return true;
    }
    int why = errno;
    if (locking == Locking::kFailed) unlink(temporary_.c_str());
    CloseTemporary();
    errno = why;
    if (locking == Locking::kFailed) break;
  }
  temporary_.clear();
  return Fail(error);
}

// A file that replaces another keeps its permissions, and its owner and group where we may set
// them. Not the set-ID and sticky bits: what we write is no program to run as someone else.
void OutputFile::KeepModeOfTarget() {
  struct stat old;
  if (stat(target_.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  if (fchown(fd_, old.st_uid, old.st_gid) != 0 && fchown(fd_, uid_t(-1), old.st_gid) != 0) {
    // Not ours to give away: the new file stays ours, as any new file would be.
  }
  fchmod(fd_, old.st_mode & 0777);
}

bool OutputFile::Flush(std::string& error) {
  if (held_.empty()) return true;
  bool ok = output::WriteWithoutBlocking(fd_, held_.data(), held_.size(), writing_);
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
  return output::WriteWithoutBlocking(fd_, bytes, size, writing_) || Fail(error);
}

bool OutputFile::WrittenSize(uint64_t& size) const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return false;
  size = uint64_t(info.st_size) + held_.size();
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (fd_ < 0) {
    error = Complaint(path_, "it is not open");
    return false;
  }
  bool ok = Flush(error);
  if (ok && !direct_ && fsync(fd_) != 0) ok = Fail(error);
  if (close(fd_) != 0 && ok) ok = Fail(error);
  fd_ = -1;
  return ok;
}

bool OutputFile::Place(bool replace, std::string& error) {
  if (direct_) return true;
  if (temporary_.empty()) {
    error = Complaint(path_, "it was not written");
    return false;
  }
  const char* from = temporary_.c_str();
  const char* to = target_.c_str();
  int status =
      replace ? rename(from, to) : renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (status != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without RENAME_NOREPLACE: check just before renaming instead.
    struct stat existing;
    if (lstat(to, &existing) == 0) {
      errno = EEXIST;
    } else {
      status = rename(from, to);
    }
  }
  if (status != 0) {
    error = errno == EEXIST ? path_ + " already exists" : Complaint(path_, strerror(errno));
    return false;
  }
  temporary_.clear();
  if (partLock_ >= 0) close(partLock_);
  partLock_ = -1;
  // The new name itself reaches the disk with its folder.
  int folder = open(output::FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  return Close(error) && output::PlaceTogether({this}, true, error);
}
