// mknod and mkfifo in the test's folder, and a reading thread for the FIFO.
#include "tests/support/special_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// The test holds a write end of its own until the writer has ended, so that the reader never
// waits in open and sees the end of the data only once that end is closed too: a FIFO that the
// program never opened, or replaced, gives empty bytes rather than a test that hangs.
FifoReader::FifoReader(const std::string& path) : path_(path) {
  mkfifo(path.c_str(), 0666);
  int reading = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reading < 0) return;
  keeper_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  fcntl(reading, F_SETFL, 0);
  reader_ = std::thread([this, reading] {
    char buffer[65536];
    ssize_t got;
    while ((got = read(reading, buffer, sizeof buffer)) > 0) bytes_.append(buffer, size_t(got));
    close(reading);
  });
}

void FifoReader::Finish() {
  if (keeper_ >= 0) close(keeper_);
  keeper_ = -1;
  if (reader_.joinable()) reader_.join();
}

FifoReader::~FifoReader() {
  Finish();
}

const std::string& FifoReader::Bytes() {
  Finish();
  return bytes_;
}
