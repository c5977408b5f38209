// What output_file.cpp stands on in Linux: an output's name looked at (links followed, devices
// and FIFOs written directly) and the system calls of file_primitives.h. The temporary file is
// created with O_CREAT|O_EXCL|O_NOFOLLOW under a random name, so a link or file planted beside
// the target is never written through; it stays in the target's folder so that the rename never
// crosses file systems. Its writer holds a flock on it until it is placed or removed, which tells
// a later run's clean-up that the file has a living owner.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/direct_writing.h"
#include "output/file_primitives.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "output/stop_waits.h"

namespace {

using output::Writing;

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

namespace output {

std::string LastFailure() {
  // A wait for a slow reader that a stop signal ended.
  return errno == EINTR ? "interrupted while waiting for its reader" : strerror(errno);
}

Created CreateExclusive(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) return Created::kCreated;
  return errno == EEXIST ? Created::kTaken : Created::kFailed;
}

bool WriteOut(int fd, const uint8_t* data, size_t size, Writing writing) {
  return WriteWithoutBlocking(fd, data, size, writing);
}

bool SyncToDisk(int fd) {
  return fsync(fd) == 0;
}

bool CloseFile(int fd) {
  return close(fd) == 0;
}

bool FileSize(int fd, uint64_t& size) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  size = uint64_t(info.st_size);
  return true;
}

Moved MoveIntoPlace(const std::string& from, const std::string& to, bool replace) {
  int status = replace ? rename(from.c_str(), to.c_str())
                       : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (status != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without RENAME_NOREPLACE: check just before renaming instead.
    struct stat existing;
    if (lstat(to.c_str(), &existing) == 0) return Moved::kExists;
    status = rename(from.c_str(), to.c_str());
  }
  if (status != 0) return errno == EEXIST ? Moved::kExists : Moved::kFailed;
  // The new name itself reaches the disk with its folder.
  int folder = open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return Moved::kMoved;
}

void RemoveFile(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace output
