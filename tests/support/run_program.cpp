// Starting a program with its output in files, so that neither stream can fill a pipe.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/started_program.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramResult RunProgram(const std::string& binary, const std::string& folder,
                         const std::vector<std::string>& args) {
  std::string outPath = folder + ".stdout";
  ProgramResult result = RunProgramWithOutput(binary, folder, args, outPath);
  result.out = Slurp(outPath);
  unlink(outPath.c_str());
  return result;
}

ProgramResult RunProgramWithOutput(const std::string& binary, const std::string& folder,
                                   const std::vector<std::string>& args,
                                   const std::string& outPath) {
  std::string errPath = folder + ".stderr";
  // The pointers borrow from binary and args, which outlive the call. The closing null marks the
  // end of the list for execv.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The child leaves by _exit, so that it neither runs the test process's exit handlers nor
    // flushes its copied stdio buffers a second time.
    if (chdir(folder.c_str()) != 0) _exit(127);
    // outPath may be a terminal, and O_NOCTTY keeps it from becoming the child's controlling
    // terminal.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ProgramResult result;
  // The wait comes before the read, so that the file holds everything the program wrote. A run
  // killed at the limit gives -1.
  result.exitCode = WaitForProgram(child, kHangLimit);
  result.err = Slurp(errPath);
  unlink(errPath.c_str());
  return result;
}
