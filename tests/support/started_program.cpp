// fork and exec with only async-signal-safe calls in the child: the test may run threads.
#include "tests/support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Starts a program in the background with chosen descriptors and signals, then lets a test wait
// for its end, measure its processor time and find what it left behind. The argument list is built
// before the fork because allocating memory is not async-signal-safe. In the child, the
// descriptors are copied to 0, 1 and 2 before closefrom drops the rest, and the signal mask and
// ignored signals are set last, since both survive execv.
pid_t StartProgram(const Started& program) {
  std::vector<char*> args;
  for (const std::string& arg : program.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const char* errPath = program.errPath.empty() ? "/dev/null" : program.errPath.c_str();
  pid_t child = fork();
  if (child != 0) return child;
  if (chdir(program.folder.c_str()) != 0) _exit(127);
  int null = open("/dev/null", O_RDWR);
  int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(program.in >= 0 ? program.in : null, 0);
  dup2(program.out >= 0 ? program.out : null, 1);
  dup2(err, 2);
  closefrom(3);
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  for (int signal : program.ignored) {
    ::signal(signal, SIG_IGN);
    sigdelset(&held, signal);
  }
  sigprocmask(SIG_SETMASK, &held, nullptr);
  execv(args[0], args.data());
  _exit(127);
}

int WaitForProgram(pid_t child, std::chrono::milliseconds limit) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, so the poll goes on until it
  // returns the child's own id.
  bool ended = Eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
  if (!ended) {
    kill(child, SIGKILL);
    // The killed child still has to be waited for, or it would stay as a zombie.
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::chrono::milliseconds ProcessorTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // After the name in parentheses, which may hold spaces: fields 3 on; utime and stime are 14
  // and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stoll(field);
  }
  // The ticks are turned into milliseconds: at 100 ticks a second, 250 ticks give 2500.
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

std::vector<pid_t> KillLeftChildren() {
  std::vector<pid_t> left;
  std::string us = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      // The value is compared as text after the blanks that follow the five characters of "PPid:".
      // /proc/self has a status too, but it names this process's parent, so it does not match and
      // never reaches stoi.
      if (line.rfind("PPid:", 0) == 0 && line.substr(line.find_first_not_of(" \t", 5)) == us) {
        left.push_back(std::stoi(entry.path().filename().string()));
      }
    }
  }
  for (pid_t pid : left) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // Collects, without blocking, further children that have already ended, such as orphans handed
  // to this process while the others were being killed.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  return left;
}

std::vector<std::string> HiddenFiles(const std::string& folder) {
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().string());
  }
  return hidden;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A file that did not open yields no characters, so the result is empty.
  text << in.rdbuf();
  return text.str();
}
