// The DOS file services over one host folder: names match without regard to case, as on a DOS
// file system, and only regular files open, so a FIFO or a device can never block the show.
// Files may also be held in memory (a picture converted as the program starts); they are found
// before the folder's.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

class DosDrive {
 public:
  explicit DosDrive(std::string folder = ".");
  ~DosDrive();
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  // A file of that name in memory, in place of any in the folder or in memory before. Only while
  // no file is open.
  void AddFile(std::string name, std::vector<uint8_t> bytes);

  // The host path of the file name in folder, matched as the drive matches it: the exact name,
  // or else the first entry equal to it without regard to case; the exact path when none is.
  static std::string FindIn(const std::string& folder, const char* name);

  // A handle, or -1 when no regular file of that name can be opened for reading.
  int16_t Open(const char* name);
  // Reads up to count bytes; a short file leaves the rest of the buffer as it was.
  void Read(int16_t handle, uint8_t* destination, uint16_t count);
  void Close(int16_t handle);

 private:
  struct MemoryFile {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  // An open file: a host descriptor, or a file in memory and how far it has been read.
  struct Slot {
    int descriptor = -1;
    const MemoryFile* memory = nullptr;
    size_t position = 0;
    bool Open() const { return descriptor >= 0 || memory != nullptr; }
  };
  static constexpr int kHandles = 8;
  static constexpr int kFirstHandle = 5;  // 0..4 are DOS's standard devices
  Slot* Find(int16_t handle);
  const MemoryFile* FindInMemory(const char* name) const;
  int OpenInFolder(const char* name) const;

  std::string folder_;
  std::vector<MemoryFile> memoryFiles_;
  Slot slots_[kHandles];
};
