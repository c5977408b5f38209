// The work's thread says it is done through a pipe, which the calling thread waits on together
// with the stop signals. A program that ends while the work still runs ends its thread with it.
#include "output/run_stoppable.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <thread>

#include "output/stop_waits.h"

namespace stop {

void RunOrExit(const std::function<void()>& work, int exitCode, const std::string& message) {
  int done[2];
  if (pipe2(done, O_CLOEXEC) != 0) {
    work();
    return;
  }
  std::thread worker([&work, end = done[1]] {
    work();
    close(end);
  });
  bool finished = Wait(done[0], POLLIN);
  if (!finished) {
    if (!message.empty()) fprintf(stderr, "%s\n", message.c_str());
    // Nothing of the work is kept, and its thread may be blocked where it cannot be woken.
    _exit(exitCode);
  }
  worker.join();
  close(done[0]);
}

}  // namespace stop
