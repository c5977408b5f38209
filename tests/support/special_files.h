// Files that are not ordinary files, made inside a test's own folder: device nodes and FIFOs,
// so that output tests never touch the machine's own /dev.
#pragma once

#include <string>
#include <thread>

// A character device node at path (as /dev/null is 1,3 and /dev/full 1,7); false when this
// process may not make one (not root, or a file system that refuses devices).
bool MakeCharacterDevice(const std::string& path, unsigned major, unsigned minor);

// Whether path is, without following a link, a character device, a FIFO, a link.
bool IsCharacterDevice(const std::string& path);
bool IsFifo(const std::string& path);
bool IsLink(const std::string& path);

// A FIFO at path and a thread that reads everything written into it until the writer closes.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  // All that was written; call once the writer has ended. Empty when no writer ever opened
  // the FIFO.
  const std::string& Bytes();

 private:
  void Finish();
  std::string path_;
  std::string bytes_;
  int keeper_ = -1;
  std::thread reader_;
};
