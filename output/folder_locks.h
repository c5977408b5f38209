// The folders that one run places files in, each locked while the run places its files there (a
// flock on the folder itself on Linux, a named mutex of the folder's identity on Windows), so
// that runs into one folder take turns: two runs never mix their files or take each other's old
// ones, and a run that cleans up after a killed one finds no living run placing files there.
#pragma once

#include <string>
#include <vector>

#include "output/folder_primitives.h"

class OutputFile;

namespace output {

struct PlacingFolder {
  Folder folder;         // open, its path as the first file's target names it
  std::string absolute;  // through links, from the root
  bool locked = false;   // false on a file system without locks
  void* lock = nullptr;  // Windows' mutex, held
  std::vector<OutputFile*> files;
};

class FolderLocks {
 public:
  FolderLocks() = default;
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;
  ~FolderLocks();

  // Opens and locks the folder of each file written to a file (not a direct one), in one order
  // (by device and identity) so that two runs never wait for each other. Waits while another run
  // holds one, saying so once on standard error, until a stop signal arrives; false with the
  // reason then.
  bool Take(const std::vector<OutputFile*>& files, std::string& error);
  // In that order.
  std::vector<PlacingFolder>& Folders() { return folders_; }

 private:
  bool Open(OutputFile* file, std::string& error);
  // The system's own: folder_locks_posix.cpp, folder_locks_windows.cpp.
  static bool Lock(PlacingFolder& folder, std::string& error);
  static void Unlock(PlacingFolder& folder);

  std::vector<PlacingFolder> folders_;
};

}  // namespace output
