// Another program started with an argument vector (never through a shell), its standard input
// a pipe that we write to.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// The descriptor number under which the child finds the one passed to it (Linux).
constexpr int kChildOutputFd = 3;

class OutputFile;

// ffmpeg's name for the output a child is given: on Linux the descriptor passed (the temporary
// file, which it may reopen and seek in, or a pipe of ours that it writes front to back); on
// Windows the temporary file by its name, or its standard output, a pipe of ours.
std::string ChildOutputUrl(bool pipe, const OutputFile& file);

class PipedChild {
 public:
  PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;
  // A child still running is killed and waited for.
  ~PipedChild();

  // The child gets fd as its descriptor kChildOutputFd; call before Start.
  void PassDescriptor(int fd) { passed_ = fd; }
  // Or a pipe there instead, whose contents go on to destination as they come, while frames are
  // written and until the child ends: the child never opens or seeks the destination itself.
  bool ForwardOutputTo(OutputFile& destination, std::string& error);
  // Starts argv[0], found on PATH, with argv as its arguments and its standard output
  // discarded; its standard error is kept, and anything it says there makes Finish fail.
  // notFound is set when no such program exists.
  bool Start(const std::vector<std::string>& argv, std::string& error, bool& notFound);
  // False when the child has closed its end (it ended or failed) or the write failed.
  bool Write(const void* data, size_t size, std::string& error);
  // Closes the pipe and waits; true when the child exited with status 0 and said nothing on
  // its standard error. Every wait, here and in Write, ends when a stop signal arrives.
  bool Finish(std::string& error);

 private:
  void ClosePipe();
  bool ForwardOutput(std::string& error);
  bool WaitForRoom(std::string& error);
  bool WaitForExit(int& status, std::string& error);
  std::string ErrorsSaid() const;
  struct Windows;  // the child's process and pipes on Windows
  std::unique_ptr<Windows> windows_;
  pid_t pid_ = -1;
  int pipe_ = -1;
  int passed_ = -1;
  int errors_ = -1;  // an anonymous file holding the child's standard error
  int output_ = -1;  // the child's output pipe, with ForwardOutputTo
  bool passedIsOurs_ = false;
  OutputFile* destination_ = nullptr;
  std::string name_;
};
