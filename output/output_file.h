// One output file of korvelin, korvelin-convert or korvelin-shot, complete or absent, alike on
// Linux and Windows: an ordinary file is written under an exclusive temporary name beside it,
// synced and renamed into place (keeping the mode of the file it replaces); a character device, a
// FIFO or standard output is written to directly, in order, each write waiting for a slow reader
// only until a stop signal arrives.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "output/direct_writing.h"

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An ordinary file not yet placed is removed; a direct output is closed.
  ~OutputFile();

  // Opens path for writing. A link to an ordinary file is written through: the file it leads
  // to is replaced and the link stays. False with a one-line reason naming path.
  bool Open(const std::string& path, std::string& error);
  // Opens standard output itself, whatever it is, for the program's own text.
  bool OpenStandardOutput(std::string& error);
  // Every write counts: false with the reason at the first that fails.
  bool Write(const void* data, size_t size, std::string& error);
  // Writes out what is held, syncs an ordinary file to disk and closes it, not yet in place.
  bool Close(std::string& error);
  // Renames the closed file into place; with replace false an existing file is never
  // replaced, even one that appears meanwhile ("PATH already exists"). Nothing to do for a
  // direct output.
  bool Place(bool replace, std::string& error);
  // Close, then place replacing what is there (see output::PlaceTogether for several).
  bool Commit(std::string& error);

  // The open descriptor, for another program to write into; -1 once closed.
  int Descriptor() const { return fd_; }
  // Written straight to a device, a FIFO or standard output.
  bool Direct() const { return direct_; }
  bool StandardOutput() const { return standardOutput_; }
  // The size written so far, as the file system has it: what another program wrote counts.
  bool WrittenSize(uint64_t& size) const;
  // Where the file goes: the path given, or the file a link leads to.
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  static std::string Complaint(const std::string& path, const std::string& why);
  // The system's own, one of each in output_file_posix.cpp and output_file_windows.cpp.
  bool OpenDirect(const std::string& path, bool standardOutput, std::string& error);
  enum class Locking { kLocked, kLost, kFailed };
  Locking LockTemporary();
  void KeepModeOfTarget();
  // The same on both, in output_file.cpp.
  bool OpenTemporary(std::string& error);
  void CloseTemporary();
  bool Flush(std::string& error);
  bool Fail(std::string& error);

  std::string path_;
  std::string target_;
  std::string temporary_;  // empty once placed, or for a direct output
  int fd_ = -1;
  int partLock_ = -1;  // held on the temporary file until it is placed or removed
  bool direct_ = false;
  bool standardOutput_ = false;
  output::Writing writing_ = output::Writing::kPlain;
  std::vector<uint8_t> held_;  // written out in large pieces
};
