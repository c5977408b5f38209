// Old files go aside before the new ones are renamed in, and come back if any new one cannot be.
#include "output/placing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/output_file.h"
#include "output/paths.h"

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

}  // namespace

bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error) {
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
