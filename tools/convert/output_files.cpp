// Temporary files are created exclusively beside their targets (a rename stays within one
// filesystem) and synced before the renames; renameat2 with RENAME_NOREPLACE refuses to
// replace a file without a window between a check and the rename.
#include "tools/convert/output_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace convert {

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Complaint(const std::string& path) {
  return "cannot write " + path + ": " + strerror(errno);
}

bool WriteFully(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

// A temporary file with all of the target's bytes, created beside it under a hidden name.
class Temporary {
 public:
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool Write(const PlannedFile& file, std::string& error) {
    std::string stem =
        FolderOf(file.path) + "/." + NameOf(file.path) + "." + std::to_string(getpid()) + ".";
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      path_ = stem + std::to_string(attempt) + ".tmp";
      fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      error = Complaint(file.path);
      path_.clear();
      return false;
    }
    bool ok = WriteFully(fd, file.bytes) && fsync(fd) == 0;
    if (!ok) error = Complaint(file.path);
    if (close(fd) != 0 && ok) {
      error = Complaint(file.path);
      ok = false;
    }
    return ok;
  }
  // Renames the temporary to target; afterwards there is nothing left to remove.
  bool Place(const std::string& target, bool overwrite, std::string& error) {
    int status =
        overwrite ? rename(path_.c_str(), target.c_str())
                  : renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (status != 0 && !overwrite && (errno == EINVAL || errno == ENOSYS)) {
      // A filesystem without RENAME_NOREPLACE: check just before renaming instead.
      struct stat existing;
      if (lstat(target.c_str(), &existing) == 0) {
        errno = EEXIST;
      } else {
        status = rename(path_.c_str(), target.c_str());
      }
    }
    if (status != 0) {
      error = errno == EEXIST ? target + " already exists (use --force to replace it)"
                              : Complaint(target);
      return false;
    }
    path_.clear();
    return true;
  }

 private:
  std::string path_;
};

// Holds back the signals that end a program from the terminal or a service manager; those that
// arrive meanwhile are delivered when it goes.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

// The folder resolved through links, so that "out", "./out" and "out/" compare equal.
std::string ResolvedFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  char resolved[PATH_MAX];
  return realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
}

}  // namespace

std::string SpellingInFolder(const std::string& folder, const std::string& name) {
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

bool SameDosName(const std::string& a, const std::string& b) {
  return strcasecmp(NameOf(a).c_str(), NameOf(b).c_str()) == 0 &&
         ResolvedFolder(a) == ResolvedFolder(b);
}

bool SameExistingFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string FirstExisting(const std::vector<PlannedFile>& files) {
  for (const PlannedFile& file : files) {
    struct stat existing;
    if (lstat(file.path.c_str(), &existing) == 0) {
      return file.path + " already exists (use --force to replace it)";
    }
  }
  return "";
}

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

bool WriteAll(const std::vector<PlannedFile>& files, bool overwrite, std::string& error) {
  SignalsHeldBack held;
  if (!NoFolderInTheWay(files, error)) return false;
  std::vector<Temporary> temporaries(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (!temporaries[i].Write(files[i], error)) return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (temporaries[i].Place(files[i].path, overwrite, error)) continue;
    // Without overwrite the files placed so far did not exist before: remove them again so
    // that no incomplete set is left behind.
    if (!overwrite) {
      for (size_t placed = 0; placed < i; ++placed) unlink(files[placed].path.c_str());
    }
    return false;
  }
  return true;
}

}  // namespace convert
