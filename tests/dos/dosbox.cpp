// DOSBox started without a shell: its arguments are an argument vector, and the time limit is
// coreutils' timeout, which ends DOSBox (and, if it hangs on, kills it) when the run overruns.
#include "tests/dos/dosbox.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string Configuration(const std::string& folder, const std::vector<std::string>& autoexec) {
  std::string text =
      "[sdl]\nfullscreen=false\noutput=surface\n"
      "[cpu]\ncore=normal\ncycles=max\n"
      "[mixer]\nnosound=true\n"
      "[speaker]\npcspeaker=false\n"
      "[autoexec]\n"
      "mount c \"" +
      folder + "\"\nc:\n";
  // The lines run with C: as the current drive; the closing exit makes DOSBox quit instead of
  // waiting at its prompt until the time limit.
  for (const std::string& line : autoexec) text += line + "\n";
  return text + "exit\n";
}

}  // namespace

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // A missing file inserts no characters, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

bool CopyInto(const std::string& source, const std::string& folder, const std::string& name) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::ofstream out(folder + "/" + name, std::ios::binary);
  // Inserting no characters sets the fail state, so an empty source returns false too.
  out << in.rdbuf();
  return static_cast<bool>(out);
}

DosBoxRun RunDosBox(const std::string& folder, const std::vector<std::string>& autoexec,
                    int timeLimitSeconds) {
  std::string conf = folder + "/dosbox.conf", logPath = folder + "/dosbox.log";
  {
    std::ofstream out(conf);
    out << Configuration(folder, autoexec);
  }
  std::string limit = std::to_string(timeLimitSeconds);
  pid_t child = fork();
  if (child == 0) {
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // _exit leaves the parent's copied stdio buffers and exit handlers alone; 127 reaches the
    // parent as not finished.
    if (log < 0 || in < 0) _exit(127);
    dup2(log, 1);
    dup2(log, 2);
    dup2(in, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // With a limit of 60, timeout sends its signal at 60 seconds and kills 5 seconds later.
    const char* argv[] = {"timeout",       "-k",    "5",          limit.c_str(),
                          KORVELIN_DOSBOX, "-conf", conf.c_str(), nullptr};
    execvp("timeout", const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  DosBoxRun run;
  // A failed fork gives -1, which must not reach waitpid, where it means any child. An overrun
  // makes timeout exit with 124, so only status 0 counts as finished.
  run.finished = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                 WEXITSTATUS(status) == 0;
  run.log = ReadWhole(logPath);
  return run;
}
