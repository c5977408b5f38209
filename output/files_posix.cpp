// Files by name on Linux: the names are the bytes the kernel takes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "output/files.h"

namespace output {

int OpenToRead(const std::string& path, bool nonBlocking) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (nonBlocking ? O_NONBLOCK : 0));
}

long ReadAt(int fd, void* data, size_t size, int64_t offset) {
  // May return fewer bytes than asked for, 0 at the end of the file and -1 with errno on failure.
  return long(pread(fd, data, size, off_t(offset)));
}

bool NameExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool NameIsFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  // The deleter closes the folder on each way out, and is not called when opendir returned null.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
      // Names are appended in whatever order the folder yields them; what the vector already held
      // stays.
      names.push_back(entry->d_name);
    }
  }
  return true;
}

std::string ProgramFile() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length; a
  // failure returns -1 and gives the empty string.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, size_t(length)) : std::string();
}

}  // namespace output
