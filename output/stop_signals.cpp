// One signalfd for the stop signals, and a pipe that is readable while a signal read from it has
// not been answered, so that every waiting thread wakes however many signals there were. A window
// answers each as a close request (Take); a signal that nobody has taken ends every wait.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>

#include "output/stop_waits.h"

namespace stop {

namespace {

int signals = -1;              // the signalfd; -1 before StartProgram
int stopped[2] = {-1, -1};     // readable while a signal read has not been taken
std::atomic<int> received{0};  // stop signals read so far
std::atomic<int> taken{0};     // of those, the ones Take has handed out
bool outputClosed = false;

void ReopenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, since those below it are open.
    int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null != fd) {
      if (null >= 0) close(null);
      continue;
    }
    int ends[2];
    outputClosed = outputClosed || fd == 1;
    if (fd == 1 && pipe2(ends, O_CLOEXEC) == 0) {
      dup3(ends[1], 1, 0);
      close(ends[0]);
      close(ends[1]);
    }
  }
}

void ReadSignals() {
  if (signals < 0) return;
  signalfd_siginfo info;
  int before = received.load();
  while (read(signals, &info, sizeof info) == sizeof info) received.fetch_add(1);
  if (received.load() > before && stopped[1] >= 0) {
    char byte = 1;
    if (write(stopped[1], &byte, 1) < 0) {
      // A full pipe is readable already, which is all that matters.
    }
  }
}

bool Untaken() {
  return received.load() > taken.load();
}

// A signal that whoever started us ignores (nohup's SIGHUP, a background job's SIGINT and
// SIGQUIT) stays ignored: it is neither blocked nor read, and children inherit it ignored.
bool IgnoredAtStart(int signal) {
  struct sigaction action;
  return sigaction(signal, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
         action.sa_handler == SIG_IGN;
}

}  // namespace

void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  // The signals first, before anything else can take time.
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kStopSignals) {
    if (!IgnoredAtStart(signal)) sigaddset(&set, signal);
  }
  sigprocmask(SIG_BLOCK, &set, nullptr);
  ReopenClosedStandardDescriptors();
  signal(SIGPIPE, SIG_IGN);
  signals = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (pipe2(stopped, O_CLOEXEC | O_NONBLOCK) != 0) stopped[0] = stopped[1] = -1;
}

bool StandardOutputWasClosed() {
  return outputClosed;
}

bool Requested() {
  ReadSignals();
  return Untaken();
}

int Take() {
  ReadSignals();
  int all = received.load();
  int fresh = all - taken.exchange(all);
  char bytes[64];
  while (stopped[0] >= 0 && read(stopped[0], bytes, sizeof bytes) > 0) {
  }
  return fresh;
}

bool Wait(pollfd* fds, int count, int timeoutMs, bool* timedOut) {
  constexpr int kMost = 4;
  if (timedOut != nullptr) *timedOut = false;
  if (count > kMost) count = kMost;
  // The signals pending, or already read by the main thread: either ends the wait.
  pollfd all[kMost + 2] = {{signals, POLLIN, 0}, {stopped[0], POLLIN, 0}};
  for (int i = 0; i < count; ++i) all[2 + i] = fds[i];
  for (;;) {
    if (Untaken()) {
      errno = EINTR;
      return false;
    }
    int ready = poll(all, nfds_t(2 + count), timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) {
      if (timedOut != nullptr) *timedOut = true;
      return true;
    }
    // A signal pending ends the wait; one that the main thread has read, only until taken.
    if (all[0].revents != 0 || (all[1].revents != 0 && Untaken())) {
      errno = EINTR;
      return false;
    }
    bool any = false;
    for (int i = 0; i < count; ++i) {
      fds[i].revents = all[2 + i].revents;
      any = any || fds[i].revents != 0;
    }
    if (any) return true;
  }
}

bool Pause(int timeoutMs) {
  bool timedOut = false;
  return Wait(-1, 0, timeoutMs, &timedOut) && timedOut;
}

bool Wait(int fd, short events, int timeoutMs, bool* timedOut) {
  pollfd one = {fd, events, 0};
  return Wait(&one, 1, timeoutMs, timedOut);
}

}  // namespace stop
