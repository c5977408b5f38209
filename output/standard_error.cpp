// stderr becomes a stream of our own (fopencookie), unbuffered as stderr is, whose writes go to
// a descriptor of our own for standard error through the writer that never blocks.
#include "output/standard_error.h"

#include <stdio.h>
#include <unistd.h>

#include "output/direct_writing.h"

namespace output {

namespace {

int errorFd = -1;
Writing errorWriting = Writing::kPlain;

ssize_t WriteError(void*, const char* data, size_t size) {
  if (WriteWithoutBlocking(errorFd, reinterpret_cast<const uint8_t*>(data), size, errorWriting)) {
    return ssize_t(size);
  }
  return -1;
}

}  // namespace

void WriteStandardErrorWithoutBlocking() {
  if (errorFd >= 0) return;
  errorFd = OpenStandardForWriting(STDERR_FILENO, errorWriting);
  if (errorFd < 0) return;
  cookie_io_functions_t io = {nullptr, WriteError, nullptr, nullptr};
  FILE* stream = fopencookie(nullptr, "w", io);
  if (stream == nullptr) return;
  setvbuf(stream, nullptr, _IONBF, 0);
  fflush(stderr);
  stderr = stream;
}

}  // namespace output
