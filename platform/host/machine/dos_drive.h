// The DOS file services over one host folder: names match without regard to case, as on a DOS
// file system, and only regular files open, so a FIFO or a device can never block the show.
#pragma once

#include <stdint.h>

#include <string>

class DosDrive {
 public:
  explicit DosDrive(std::string folder = ".");
  ~DosDrive();
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  // A handle, or -1 when no regular file of that name can be opened for reading.
  int16_t Open(const char* name);
  // Reads up to count bytes; a short file leaves the rest of the buffer as it was.
  void Read(int16_t handle, uint8_t* destination, uint16_t count);
  void Close(int16_t handle);

 private:
  static constexpr int kHandles = 8;
  static constexpr int kFirstHandle = 5;  // 0..4 are DOS's standard devices
  int Descriptor(int16_t handle) const;
  std::string FindName(const char* name) const;

  std::string folder_;
  int descriptors_[kHandles];
};
