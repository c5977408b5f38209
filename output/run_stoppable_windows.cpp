// The work's thread sets an event when done, which the calling thread waits on together with the
// stop signals. A program that ends while the work still runs ends its thread with it.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <thread>

#include "output/run_stoppable.h"
#include "output/stop_signals.h"

namespace stop {

void RunOrExit(const std::function<void()>& work, int exitCode, const std::string& message) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) {
    work();
    return;
  }
  std::thread worker([&work, done] {
    work();
    SetEvent(done);
  });
  constexpr DWORD kLookMs = 10;
  while (WaitForSingleObject(done, kLookMs) == WAIT_TIMEOUT) {
    if (!Requested()) continue;
    if (!message.empty()) fprintf(stderr, "%s\n", message.c_str());
    // Nothing of the work is kept, and its thread may be blocked where it cannot be woken.
    fflush(stderr);
    _exit(exitCode);
  }
  worker.join();
  CloseHandle(done);
}

}  // namespace stop
