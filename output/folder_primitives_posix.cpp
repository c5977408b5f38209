// The calls of folder_primitives.h on Linux: on the folder's descriptor (the *at calls), so that
// a folder renamed meanwhile is still the one placed into; a file is held by a flock.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/folder_primitives.h"

namespace output {

namespace {

// Returns true only when read reports the end of the file with 0; a read error gives false. A
// 100000-byte file, for instance, is read as 65536 bytes, then 34464, then 0.
bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    // write may take fewer bytes than it is given, so the rest is offered again from at; an
    // interrupted call moves nothing on and is simply repeated.
    for (ssize_t at = 0; at < got;) {
      ssize_t wrote = write(to, buffer + at, size_t(got - at));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      at += wrote;
    }
  }
}

// A copy of an old file as it is, for a file system without hard links (FAT) or a file this
// user may not link to.
bool CopyOldFile(int folder, const std::string& target, const std::string& kept) {
  int from = openat(folder, target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info;
  if (from < 0 || fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (from >= 0) close(from);
    return false;
  }
  // O_EXCL refuses a kept name that exists already, so no other file is overwritten; the mask
  // leaves out the set-user, set-group and sticky bits.
  int to = openat(folder, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  info.st_mode & 0777);
  // Synced before success is reported, because the caller may then replace the old file and the
  // copy would be all that is left of it.
  bool ok = to >= 0 && CopyContents(from, to) && fsync(to) == 0;
  if (to >= 0 && fchown(to, info.st_uid, info.st_gid) != 0) {
    // Not ours to give away: the copy stays ours, as a new file would be.
  }
  int why = errno;
  close(from);
  // Some file systems report a failed write only at close, so a failure here makes the copy count
  // as failed too.
  if (to >= 0 && close(to) != 0) ok = false;
  // Removed only when this call created it: with to below 0 the name may belong to another file.
  if (!ok && to >= 0) unlinkat(folder, kept.c_str(), 0);
  errno = why;
  return ok;
}

// Looks at the name itself, not through a link, so FileIn can refuse a link while FileOrLinkIn
// accepts it.
bool NameStat(const Folder& folder, const std::string& name, struct stat& info) {
  return fstatat(folder.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

bool OpenFolder(const std::string& path, Folder& folder) {
  folder.path = path;
  // O_CLOEXEC matters for more than tidiness: a flock on the folder lasts while any copy of this
  // descriptor is open, so a child program that inherited it would prolong the lock.
  folder.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  if (folder.fd >= 0 && fstat(folder.fd, &info) == 0) {
    folder.device = uint64_t(info.st_dev);
    folder.identity = uint64_t(info.st_ino);
    return true;
  }
  CloseFolder(folder);
  return false;
}

void CloseFolder(Folder& folder) {
  if (folder.fd >= 0) {
    // OpenFolder closes after a failed fstat, and its caller still has to read that failure, so
    // close must not replace errno.
    int why = errno;
    close(folder.fd);
    errno = why;
  }
  // With fd back at -1 a second call does nothing, and cannot close a descriptor number that has
  // since been given to something else.
  folder.fd = -1;
}

bool AbsoluteFolder(const std::string& path, std::string& absolute) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return false;
  absolute = resolved;
  return true;
}

bool IsAbsoluteFolder(const std::string& path) {
  return path.size() > 1 && path[0] == '/';
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool FileIn(const Folder& folder, const std::string& name, uint64_t* identity) {
  struct stat info;
  // An inode number means something only on its own device, so a file from another one, such as
  // one mounted over the name, is refused.
  if (!NameStat(folder, name, info) || !S_ISREG(info.st_mode) ||
      uint64_t(info.st_dev) != folder.device) {
    return false;
  }
  if (identity != nullptr) *identity = uint64_t(info.st_ino);
  return true;
}

bool FileOrLinkIn(const Folder& folder, const std::string& name) {
  struct stat info;
  return NameStat(folder, name, info) && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

bool IdentityOf(const std::string& path, uint64_t& identity) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  identity = uint64_t(info.st_ino);
  return true;
}

std::vector<std::string> NamesIn(const Folder& folder) {
  std::vector<std::string> names;
  // Opened anew rather than duplicated: a duplicate would share the read position of folder.fd,
  // and closedir closes the descriptor it was given.
  int listing = openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

Renamed RenameIn(const Folder& folder, const std::string& from, const std::string& to) {
  if (renameat(folder.fd, from.c_str(), folder.fd, to.c_str()) == 0) return Renamed::kRenamed;
  // Tells a name that is not there from a rename that was refused, so the caller can treat the two
  // differently.
  return errno == ENOENT ? Renamed::kMissing : Renamed::kFailed;
}

void RemoveIn(const Folder& folder, const std::string& name) {
  unlinkat(folder.fd, name.c_str(), 0);
}

bool KeepIn(const Folder& folder, const std::string& target, const std::string& kept) {
  // Flags of 0 link a symbolic link itself rather than what it points to. An existing kept gives
  // EEXIST, which is not among the errors below, so it is neither replaced nor copied over.
  if (linkat(folder.fd, target.c_str(), folder.fd, kept.c_str(), 0) == 0) return true;
  return (errno == EPERM || errno == EMLINK || errno == EXDEV || errno == EOPNOTSUPP) &&
         CopyOldFile(folder.fd, target, kept);
}

void SyncFolder(const Folder& folder) {
  // A rename or a new name lasts through a crash only once the directory holding it is synced;
  // syncing the file alone does not cover its name.
  fsync(folder.fd);
}

int CreateHeldIn(const Folder& folder, const std::string& name) {
  int fd =
      openat(folder.fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // Another run's TakeDeadIn can lock the file between its creation and this flock; the create
  // then fails and the name is removed. Where the file system has no locks, the file is used
  // unheld.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP) return fd;
  int why = errno;
  unlinkat(folder.fd, name.c_str(), 0);
  close(fd);
  errno = why;
  return -1;
}

int TakeDeadIn(const Folder& folder, const std::string& name) {
  // O_NONBLOCK keeps the open from waiting for a writer if the name turns out to be a FIFO, which
  // S_ISREG then refuses.
  int fd = openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat opened, named;
  // The name is looked at again after the lock is taken: between open and flock its owner may have
  // renamed or removed it, and another file may have its place. Only if inode and device still
  // match is the locked file the named one. Where flock is not supported this fails, so nothing is
  // taken there.
  if (fd >= 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && NameStat(folder, name, named) &&
      S_ISREG(named.st_mode) && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
    // The lock lives in this descriptor, so the file stays taken until the caller closes it.
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace output
