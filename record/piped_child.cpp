// Starting a child with posix_spawnp and feeding it through a pipe.
#include "record/piped_child.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output/output_file.h"
#include "output/stop_waits.h"
#include "record/first_line.h"

extern char** environ;

namespace {

// Undoes posix_spawn's setup objects however Start leaves.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

std::string ExitStatusText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::string ChildOutputUrl(bool pipe, const OutputFile&) {
  std::string fd = std::to_string(kChildOutputFd);
  return pipe ? "pipe:" + fd : "file:/dev/fd/" + fd;
}

// Never made on Linux.
struct PipedChild::Windows {};

PipedChild::PipedChild() = default;

PipedChild::~PipedChild() {
  ClosePipe();
  if (errors_ >= 0) close(errors_);
  if (output_ >= 0) close(output_);
  if (passedIsOurs_ && passed_ >= 0) close(passed_);
  if (pid_ <= 0) return;
  // Whatever it was doing is not wanted, and a stopped child would not act on SIGTERM.
  kill(pid_, SIGKILL);
  int status;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

void PipedChild::ClosePipe() {
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
}

bool PipedChild::ForwardOutputTo(OutputFile& destination, std::string& error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + strerror(errno);
    return false;
  }
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  output_ = fds[0];
  passed_ = fds[1];
  passedIsOurs_ = true;
  destination_ = &destination;
  return true;
}

// Moves what the child has written so far on to the destination; false when that fails. At the
// end of the child's output the pipe is closed.
bool PipedChild::ForwardOutput(std::string& error) {
  char buffer[65536];
  while (output_ >= 0) {
    ssize_t got = read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    if (got < 0) {
      error = "cannot read from " + name_ + ": " + strerror(errno);
      return false;
    }
    if (got == 0) {
      close(output_);
      output_ = -1;
      return true;
    }
    if (!destination_->Write(buffer, size_t(got), error)) return false;
  }
  return true;
}

// Waits until the pipe to the child has room or the child has output to forward; false once a
// stop signal has come.
bool PipedChild::WaitForRoom(std::string& error) {
  if (output_ < 0) {
    if (stop::Wait(pipe_, POLLOUT)) return true;
  } else {
    pollfd fds[2] = {{pipe_, POLLOUT, 0}, {output_, POLLIN, 0}};
    if (stop::Wait(fds, 2)) return ForwardOutput(error);
  }
  error = "interrupted while " + name_ + " was busy";
  return false;
}

bool PipedChild::Start(const std::vector<std::string>& argv, std::string& error, bool& notFound) {
  name_ = argv.at(0);
  notFound = false;
  // A child that dies must show up as a failed write here, not as SIGPIPE ending us.
  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + strerror(errno);
    return false;
  }
  errors_ = memfd_create("child-errors", MFD_CLOEXEC);
  if (errors_ < 0) {
    error = std::string("cannot keep the errors of ") + name_ + ": " + strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  // Above the numbers the child's own descriptors take, so that no dup2 below overwrites it.
  int passed = passed_ >= 0 ? fcntl(passed_, F_DUPFD_CLOEXEC, 10) : -1;
  if (passedIsOurs_) {
    close(passed_);
    passed_ = -1;
  }
  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, errors_, STDERR_FILENO);
  if (passed >= 0) posix_spawn_file_actions_adddup2(&setup.actions, passed, kChildOutputFd);
  // The child gets the ordinary SIGPIPE and an empty signal mask, whatever ours are.
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &empty);
  // A group of its own: Ctrl-C on the terminal reaches us, and we decide how the child ends.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int failure =
      posix_spawnp(&pid_, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  close(fds[0]);
  if (passed >= 0) close(passed);
  if (failure != 0) {
    pid_ = -1;
    close(fds[1]);
    notFound = failure == ENOENT;
    error = "cannot start " + name_ + ": " + strerror(failure);
    return false;
  }
  pipe_ = fds[1];
  // Never blocking, so that a stopped child or a stop signal cannot keep us waiting in write.
  fcntl(pipe_, F_SETFL, O_NONBLOCK);
  return true;
}

bool PipedChild::Write(const void* data, size_t size, std::string& error) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0 && pipe_ >= 0) {
    ssize_t written = write(pipe_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      if (!WaitForRoom(error)) return false;
      continue;
    }
    if (written <= 0) {
      int why = errno;
      error = name_ + (why == EPIPE ? std::string(" stopped reading its input")
                                    : std::string(" cannot be written to: ") + strerror(why));
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  if (size == 0) return true;
  error = name_ + " is not running";
  return false;
}

bool PipedChild::Finish(std::string& error) {
  ClosePipe();
  if (pid_ <= 0) {
    error = name_ + " is not running";
    return false;
  }
  // The rest of its output, up to its end.
  while (output_ >= 0) {
    if (!ForwardOutput(error)) return false;
    if (output_ >= 0 && !stop::Wait(output_, POLLIN)) {
      error = "interrupted while " + name_ + " was finishing";
      return false;
    }
  }
  int status = 0;
  if (!WaitForExit(status, error)) return false;
  std::string said = ErrorsSaid();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.empty()) return true;
  error = name_ + (said.empty() ? " failed (" + ExitStatusText(status) + ")"
                                : " reported an error (" + ExitStatusText(status) + "): " + said);
  return false;
}

// Checks for the child's end every few milliseconds, so that a stop signal ends the wait for one
// that has stopped or hangs.
bool PipedChild::WaitForExit(int& status, std::string& error) {
  constexpr int kPollMs = 10;
  for (;;) {
    pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == pid_) break;
    if (waited < 0 && errno != EINTR) {
      pid_ = -1;
      error = "cannot wait for " + name_ + ": " + strerror(errno);
      return false;
    }
    bool timedOut = false;
    if (!stop::Wait(-1, 0, kPollMs, &timedOut)) {
      error = "interrupted while waiting for " + name_;
      return false;
    }
  }
  pid_ = -1;
  return true;
}

std::string PipedChild::ErrorsSaid() const {
  if (errors_ < 0) return "";
  std::string text(4096, '\0');
  ssize_t got = pread(errors_, text.data(), text.size(), 0);
  text.resize(got > 0 ? size_t(got) : 0);
  return FirstLine(text);
}
