// Reading a raw capture: one record per retrace.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct CaptureRecord {
  uint8_t mode;
  const uint8_t* screen;  // 64000 bytes
  const uint8_t* dac;     // 768 bytes
};

class CaptureFile {
 public:
  explicit CaptureFile(const std::string& path);
  // False when the file is not a whole number of records.
  bool Whole() const { return whole_; }
  size_t Records() const { return records_; }
  // Record of retrace n, counted from 1.
  CaptureRecord Retrace(size_t n) const;

 private:
  std::vector<uint8_t> bytes_;
  size_t records_ = 0;
  bool whole_ = false;
};
