// Another program started with an argument vector (never through a shell), its standard input
// a pipe that we write to.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PipedChild {
 public:
  PipedChild() = default;
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;
  // A child still running is stopped and waited for.
  ~PipedChild();

  // Starts argv[0], found on PATH, with argv as its arguments and its standard output
  // discarded. notFound is set when no such program exists.
  bool Start(const std::vector<std::string>& argv, std::string& error, bool& notFound);
  // False when the child has closed its end (it ended or failed) or the write failed.
  bool Write(const void* data, size_t size, std::string& error);
  // Closes the pipe and waits; true when the child exited with status 0.
  bool Finish(std::string& error);

 private:
  void ClosePipe();
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string name_;
};
