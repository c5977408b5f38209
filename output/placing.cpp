// Old files go aside before the new ones are renamed in, and come back if any new one cannot be.
// Runs that place files in the same folder take turns: each holds a lock on the folder itself
// (flock, which no other file needs and which ends with the run however it ends) while it
// places, so that two runs never mix their files or take each other's old ones.
#include "output/placing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "output/output_file.h"
#include "output/paths.h"
#include "output/stop_signals.h"

namespace output {

namespace {

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: check just before renaming instead.
  struct stat existing;
  if (lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

// An old file renamed to a hidden name beside it.
struct Aside {
  std::string target;
  std::string hidden;
};

bool MoveAside(const std::string& target, Aside& aside, std::string& error) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) random = uint32_t(attempt);
    std::string hidden = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + "." +
                         std::to_string(random) + ".old";
    if (RenameNoReplace(target, hidden)) {
      aside = {target, hidden};
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = "cannot replace " + target + ": " + strerror(errno);
  return false;
}

bool Exists(const std::string& path) {
  struct stat existing;
  return lstat(path.c_str(), &existing) == 0;
}

// A folder that has appeared where an output goes is never moved or replaced.
bool NoFolderInTheWay(const std::vector<OutputFile*>& files, std::string& error) {
  for (OutputFile* file : files) {
    struct stat existing;
    if (!file->Direct() && lstat(file->Target().c_str(), &existing) == 0 &&
        S_ISDIR(existing.st_mode)) {
      error = "cannot write " + file->Target() + ": a folder of that name is in the way";
      return false;
    }
  }
  return true;
}

// Undoes a placing that failed part way: the new files placed go, the old ones come back.
void PutBack(const std::vector<OutputFile*>& placed, const std::vector<Aside>& asides) {
  for (OutputFile* file : placed) unlink(file->Target().c_str());
  for (const Aside& aside : asides) rename(aside.hidden.c_str(), aside.target.c_str());
}

// A lock on every folder the files go into, taken in one order (by device and inode) so that two
// runs never wait for each other; released when it goes.
class FolderLocks {
 public:
  FolderLocks() = default;
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;
  ~FolderLocks() {
    for (const Held& held : held_) close(held.fd);
  }

  // Waits while another run holds one, saying so once on standard error, until a stop signal
  // arrives; false with the reason then.
  bool Take(const std::vector<OutputFile*>& files, std::string& error) {
    for (OutputFile* file : files) {
      if (!file->Direct() && !Open(FolderOf(file->Target()), error)) return false;
    }
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
      return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    });
    for (const Held& held : held_) {
      if (!Lock(held, error)) return false;
    }
    return true;
  }

 private:
  struct Held {
    int fd;
    dev_t device;
    ino_t inode;
    std::string folder;
  };

  bool Open(const std::string& folder, std::string& error) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
      error = "cannot lock the folder " + folder + ": " + strerror(errno);
      if (fd >= 0) close(fd);
      return false;
    }
    for (const Held& held : held_) {
      if (held.device == info.st_dev && held.inode == info.st_ino) {
        close(fd);
        return true;
      }
    }
    held_.push_back({fd, info.st_dev, info.st_ino, folder});
    return true;
  }

  static bool Lock(const Held& held, std::string& error) {
    constexpr int kRetryMs = 10;
    bool said = false;
    while (flock(held.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A file system without locks: placed as before, unguarded.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
        error = "cannot lock the folder " + held.folder + ": " + strerror(errno);
        return false;
      }
      if (!said) {
        fprintf(stderr, "%s: another run is placing files in %s; waiting for it\n",
                program_invocation_short_name, held.folder.c_str());
        said = true;
      }
      bool timedOut = false;
      if (!stop::Wait(-1, 0, kRetryMs, &timedOut)) {
        error = "interrupted while another run was placing files in " + held.folder;
        return false;
      }
    }
    return true;
  }

  std::vector<Held> held_;
};

}  // namespace

bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error) {
  FolderLocks locks;
  if (!locks.Take(files, error)) return false;
  if (!NoFolderInTheWay(files, error)) return false;
  std::vector<Aside> asides;
  if (replace) {
    for (OutputFile* file : files) {
      if (file->Direct() || !Exists(file->Target())) continue;
      Aside aside;
      if (!MoveAside(file->Target(), aside, error)) {
        PutBack({}, asides);
        return false;
      }
      asides.push_back(aside);
    }
  }
  std::vector<OutputFile*> placed;
  for (OutputFile* file : files) {
    if (!file->Place(false, error)) {
      PutBack(placed, asides);
      return false;
    }
    if (!file->Direct()) placed.push_back(file);
  }
  for (const Aside& aside : asides) unlink(aside.hidden.c_str());
  return true;
}

}  // namespace output
