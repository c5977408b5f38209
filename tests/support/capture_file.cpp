// Capture records from a file.
#include "tests/support/capture_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "session/capture.h"

// Reads the whole capture into memory once and hands out records that point into that buffer, so a
// record is valid only while its CaptureFile lives.
CaptureFile::CaptureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  records_ = bytes_.size() / kCaptureRecordBytes;
  // A file that cannot be opened sets failbit without eofbit, so it is not whole although its 0
  // bytes would divide evenly.
  whole_ = in.good() || in.eof() ? bytes_.size() % kCaptureRecordBytes == 0 : false;
}

CaptureRecord CaptureFile::Retrace(size_t n) const {
  if (n == 0 || n > records_) throw std::out_of_range("no such retrace in the capture");
  // Retrace 1 starts at byte 0: one mode byte, the screen from byte 1, the colours from byte
  // 64001.
  const uint8_t* record = bytes_.data() + (n - 1) * kCaptureRecordBytes;
  return {record[0], record + 1, record + 1 + 64000};
}
