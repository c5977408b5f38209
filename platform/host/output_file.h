// A file written under a temporary name and renamed into place when complete, so that an
// interrupted or failed run never leaves a half-written file under the real name.
#pragma once

#include <stdio.h>

#include <string>

class OutputFile {
 public:
  ~OutputFile();  // an unfinished file is removed
  bool Open(const std::string& path, std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  bool Commit(std::string& error);
  FILE* Stream() const { return file_; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  void Discard();
  std::string path_;
  std::string temporary_;
  FILE* file_ = nullptr;
};
