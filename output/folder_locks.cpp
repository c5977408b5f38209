// flock on each folder: it needs no other file, and it ends with the run however the run ends.
#include "output/folder_locks.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "output/output_file.h"
#include "output/paths.h"
#include "output/stop_waits.h"

namespace output {

FolderLocks::~FolderLocks() {
  for (const PlacingFolder& folder : folders_) close(folder.fd);
}

bool FolderLocks::Take(const std::vector<OutputFile*>& files, std::string& error) {
  for (OutputFile* file : files) {
    if (!file->Direct() && !Open(file, error)) return false;
  }
  std::sort(folders_.begin(), folders_.end(), [](const PlacingFolder& a, const PlacingFolder& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  for (PlacingFolder& folder : folders_) {
    if (!Lock(folder, error)) return false;
  }
  return true;
}

bool FolderLocks::Open(OutputFile* file, std::string& error) {
  std::string path = FolderOf(file->Target());
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat info;
  char absolute[PATH_MAX];
  if (fd < 0 || fstat(fd, &info) != 0 || realpath(path.c_str(), absolute) == nullptr) {
    error = "cannot lock the folder " + path + ": " + strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  for (PlacingFolder& folder : folders_) {
    if (folder.device == info.st_dev && folder.inode == info.st_ino) {
      close(fd);
      folder.files.push_back(file);
      return true;
    }
  }
  folders_.push_back({fd, info.st_dev, info.st_ino, path, absolute, false, {file}});
  return true;
}

bool FolderLocks::Lock(PlacingFolder& folder, std::string& error) {
  constexpr int kRetryMs = 10;
  bool said = false;
  while (flock(folder.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // A file system without locks: placed as before, unguarded.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
      error = "cannot lock the folder " + folder.path + ": " + strerror(errno);
      return false;
    }
    if (!said) {
      fprintf(stderr, "%s: another run is placing files in %s; waiting for it\n",
              program_invocation_short_name, folder.path.c_str());
      said = true;
    }
    bool timedOut = false;
    if (!stop::Wait(-1, 0, kRetryMs, &timedOut)) {
      error = "interrupted while another run was placing files in " + folder.path;
      return false;
    }
  }
  folder.locked = true;
  return true;
}

}  // namespace output
