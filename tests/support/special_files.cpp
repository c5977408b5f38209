// mknod and mkfifo in the test's folder, and a reading thread for the FIFO.
#include "tests/support/special_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>

namespace {

bool HasType(const std::string& path, mode_t type) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

}  // namespace

bool MakeCharacterDevice(const std::string& path, unsigned major, unsigned minor) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) return false;
  // A file system mounted nodev holds the node but refuses to open it.
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) {
    unlink(path.c_str());
    return false;
  }
  close(fd);
  return true;
}

bool IsCharacterDevice(const std::string& path) {
  return HasType(path, S_IFCHR);
}

bool IsFifo(const std::string& path) {
  return HasType(path, S_IFIFO);
}

bool IsLink(const std::string& path) {
  return HasType(path, S_IFLNK);
}

FifoReader::FifoReader(const std::string& path) : path_(path) {
  mkfifo(path.c_str(), 0666);
  reader_ = std::thread([this] {
    int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) {
      finished_ = true;
      return;
    }
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes_.append(buffer, size_t(got));
    close(fd);
    finished_ = true;
  });
}

FifoReader::~FifoReader() {
  // A writer that never came: open the other end, once the reader waits, so that it returns.
  while (reader_.joinable() && !finished_) {
    int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (reader_.joinable()) reader_.join();
}

const std::string& FifoReader::Bytes() {
  if (reader_.joinable()) reader_.join();
  return bytes_;
}
