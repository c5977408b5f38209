// The files are written with the shared output writer (exclusive temporary files beside their
// targets, synced before the renames). Replacing a set is made all or none by renaming the old
// files aside first: a target that cannot be renamed stops the run before anything is placed.
#include "tools/convert/output_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/host/output/held_signals.h"
#include "platform/host/output/output_file.h"
#include "platform/host/output/paths.h"

namespace convert {

namespace {

bool Exists(const std::string& path) {
  struct stat existing;
  return lstat(path.c_str(), &existing) == 0;
}

std::string WithForceHint(const std::string& error) {
  const std::string exists = " already exists";
  bool taken = error.size() >= exists.size() &&
               error.compare(error.size() - exists.size(), exists.size(), exists) == 0;
  return taken ? error + " (use --force to replace it)" : error;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: check just before renaming instead.
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

// An old file renamed to a hidden name beside it, put back unless the new set is complete.
class MovedAside {
 public:
  MovedAside() = default;
  MovedAside(const MovedAside&) = delete;
  MovedAside& operator=(const MovedAside&) = delete;
  ~MovedAside() {
    if (aside_.empty()) return;
    if (keepNew_) {
      unlink(aside_.c_str());
    } else {
      // The new file, if one was placed, makes way for the old one again.
      rename(aside_.c_str(), target_.c_str());
    }
  }
  bool Move(const std::string& target, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      uint32_t random = 0;
      if (getrandom(&random, sizeof random, 0) != sizeof random) random = uint32_t(attempt);
      std::string aside = output::FolderOf(target) + "/." + output::NameOf(target).substr(0, 200) +
                          "." + std::to_string(random) + ".old";
      if (RenameNoReplace(target, aside)) {
        target_ = target;
        aside_ = aside;
        return true;
      }
      if (errno != EEXIST) break;
    }
    error = "cannot replace " + target + ": " + strerror(errno);
    return false;
  }
  void KeepNew() { keepNew_ = true; }

 private:
  std::string target_;
  std::string aside_;
  bool keepNew_ = false;
};

// A folder in a target's place would fail its rename after others had been placed.
bool NoFolderInTheWay(const std::vector<PlannedFile>& files, std::string& error) {
  for (const PlannedFile& file : files) {
    struct stat existing;
    if (lstat(file.path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
      error = "cannot write " + file.path + ": a folder of that name is in the way";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SpellingInFolder(const std::string& folder, const std::string& name) {
  if (Exists(folder + "/" + name)) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return name;
  while (const dirent* entry = readdir(dir.get())) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) return entry->d_name;
  }
  return name;
}

bool CheckFolder(const std::string& folder, std::string& error) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    error = "cannot write into " + folder + ": " + strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "cannot write into " + folder + ": not a folder";
    return false;
  }
  return true;
}

std::string FirstExisting(const std::vector<PlannedFile>& files) {
  for (const PlannedFile& file : files) {
    // A device or a FIFO is written to, never replaced.
    struct stat reached;
    if (stat(file.path.c_str(), &reached) == 0 &&
        (S_ISCHR(reached.st_mode) || S_ISFIFO(reached.st_mode))) {
      continue;
    }
    if (Exists(file.path)) return file.path + " already exists (use --force to replace it)";
  }
  return "";
}

bool WriteAll(const std::vector<PlannedFile>& files, bool overwrite, std::string& error) {
  SignalsHeldBack held;
  if (!NoFolderInTheWay(files, error)) return false;
  std::vector<OutputFile> outputs(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    OutputFile& out = outputs[i];
    if (!out.Open(files[i].path, error) ||
        !out.Write(files[i].bytes.data(), files[i].bytes.size(), error) || !out.Close(error)) {
      return false;
    }
  }
  // Declared after the outputs: on failure the old files come back as these go, once the new
  // ones placed have been removed below, and before the temporaries are.
  std::vector<MovedAside> aside(files.size());
  if (overwrite) {
    for (size_t i = 0; i < files.size(); ++i) {
      if (!outputs[i].Direct() && Exists(outputs[i].Target()) &&
          !aside[i].Move(outputs[i].Target(), error)) {
        return false;
      }
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (outputs[i].Place(false, error)) continue;
    error = WithForceHint(error);
    // The files placed so far did not exist before (the old ones are aside): remove them.
    for (size_t placed = 0; placed < i; ++placed) {
      if (!outputs[placed].Direct()) unlink(outputs[placed].Target().c_str());
    }
    return false;
  }
  for (MovedAside& old : aside) old.KeepNew();
  return true;
}

}  // namespace convert
