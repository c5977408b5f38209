// Writing where a stop signal can end every wait: poll on the descriptor together with the
// signals, after a write that would block.
#include "output/direct_writing.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "output/stop_waits.h"

namespace output {

// A size of 0 succeeds without touching the descriptor. After false, part of the data may already
// be out, and the caller is not told how much.
bool WriteWithoutBlocking(int fd, const uint8_t* data, size_t size, Writing writing) {
  while (size > 0) {
    // Poll reports a pipe writable once it has room for PIPE_BUF bytes, so a piece no larger than
    // that fits. With a PIPE_BUF of 4096, 10000 bytes leave as 4096, 4096 and 1808.
    size_t piece = writing == Writing::kPieces ? std::min<size_t>(size, PIPE_BUF) : size;
    if (writing == Writing::kPieces && !stop::Wait(fd, POLLOUT)) return false;
    // MSG_DONTWAIT covers this one call and leaves the socket's own mode alone; MSG_NOSIGNAL turns
    // a closed peer into EPIPE instead of a SIGPIPE.
    ssize_t written = writing == Writing::kSocket
                          ? send(fd, data, piece, MSG_DONTWAIT | MSG_NOSIGNAL)
                          : write(fd, data, piece);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!stop::Wait(fd, POLLOUT)) return false;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, so EIO gives the caller a reason to report.
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= size_t(written);
  }
  return true;
}

int OpenStandardForWriting(int standard, Writing& writing) {
  struct stat info;
  if (fstat(standard, &info) != 0) return -1;
  int shared = fcntl(standard, F_DUPFD_CLOEXEC, 0);
  writing = S_ISSOCK(info.st_mode) ? Writing::kSocket : Writing::kPlain;
  if (shared < 0 || S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || S_ISSOCK(info.st_mode)) {
    return shared;
  }
  std::string path = "/proc/self/fd/" + std::to_string(standard);
  // Opening through /proc makes a new open file description, so O_NONBLOCK stays off the one
  // shared with other processes; a duplicate would share its flags.
  int own = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat reached;
  if (own >= 0 && fstat(own, &reached) == 0 && reached.st_dev == info.st_dev &&
      reached.st_ino == info.st_ino) {
    close(shared);
    writing = Writing::kOwn;
    return own;
  }
  if (own >= 0) close(own);
  writing = Writing::kPieces;
  return shared;
}

}  // namespace output
