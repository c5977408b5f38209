// A program started in the background for a test that stops it, or lets it run against a
// reader or writer of the test's own: its standard descriptors and the signals it starts out
// ignoring are the test's to choose, and its end is waited for with a limit.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <string>
#include <vector>

struct Started {
  std::string folder;             // where it runs
  std::vector<std::string> argv;  // the binary first
  int in = -1, out = -1;          // standard input and output; -1 is /dev/null
  std::string errPath;            // its standard error goes there; empty is /dev/null
  std::vector<int> ignored;       // signals it is started ignoring, as nohup ignores SIGHUP
};

// Starts it with the stop signals it does not ignore blocked, as the program blocks them itself
// from its first step: a signal sent before it runs waits for it, so that a test tries the
// program, not the fork that starts it. The descriptors given stay the test's, to close.

pid_t StartProgram(const Started& program);

// Its exit code, 128 + the signal for one that a signal ended, or -1 when it had not ended
// within limit: it is killed then, so that a run that hangs fails a test rather than holds it.
int WaitForProgram(pid_t child, std::chrono::milliseconds limit = std::chrono::seconds(20));
// For a run that is long by nature (a whole show recorded, decoded by ffmpeg): a wait this long
// is a hang, not a loaded machine.
inline constexpr std::chrono::seconds kHangLimit{300};

// Waits up to limit for what pred says; whether it came.
template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    struct timespec pause = {0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

// The processor time the process has used so far, all its threads together.
std::chrono::milliseconds ProcessorTime(pid_t pid);

// The processes whose parent is this one, counted, then killed and waited for: with this test
// as their subreaper, a child that a program left behind is counted too.
std::vector<pid_t> KillLeftChildren();

// The names in folder and its subfolders that start with a dot: temporary or set-aside files.
std::vector<std::string> HiddenFiles(const std::string& folder);

// The whole file, or empty when there is none.
std::string FileText(const std::string& path);
