// Paths compared by the file they reach, their folders resolved through links.
#include "output/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace {

// The folder resolved through links, so that "out", "./out" and "out/" compare equal.
std::string ResolvedFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  char resolved[PATH_MAX];
  // A folder that cannot be resolved, such as a missing one, is compared as spelled, so "out" and
  // "./out" then differ.
  return realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
}

// Device and inode together identify a file; stat follows links, so a link matches what it leads
// to. False when either path cannot be reached.
bool SameExistingFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", since cutting at slash 0 would leave an empty path.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FollowLinks(const std::string& path) {
  constexpr int kMostLinks = 40;
  std::string at = path;
  for (int i = 0; i < kMostLinks; ++i) {
    char target[PATH_MAX];
    ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    // readlink fails on anything but a link, which ends the walk.
    if (length <= 0) break;
    std::string next(target, size_t(length));
    // With "out/a" linking to "../b", at becomes "out/../b"; the dots are left in.
    at = next[0] == '/' ? next : FolderOf(at) + "/" + next;
  }
  return at;
}

bool SameFile(const std::string& a, const std::string& b) {
  // Names and folders decide for files not yet created, which stat cannot compare.
  return SameExistingFile(a, b) ||
         (NameOf(a) == NameOf(b) && ResolvedFolder(a) == ResolvedFolder(b));
}

bool SameDosName(const std::string& a, const std::string& b) {
  return strcasecmp(NameOf(a).c_str(), NameOf(b).c_str()) == 0 &&
         ResolvedFolder(a) == ResolvedFolder(b);
}

}  // namespace output
