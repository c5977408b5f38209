// A temporary folder for a test, removed with everything in it at the end; so is every file
// beside it whose name starts with its path (Path() + ".err", say), as a program's output streams
// are kept out of its folder.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& name) const;

 private:
  std::string outer_;  // private to this folder: it holds the folder and the files beside it
  std::string path_;
};

// A picture and palette for tests: deterministic noise from seed.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed, uint8_t limit = 255);
