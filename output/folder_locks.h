// The folders that one run places files in, each locked with a flock on the folder itself while
// the run places its files there, so that runs into one folder take turns: two runs never mix
// their files or take each other's old ones, and a run that cleans up after a killed one finds
// no living run placing files there.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class OutputFile;

namespace output {

struct PlacingFolder {
  int fd = -1;  // the folder, open
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;      // as the first file's target names it
  std::string absolute;  // through links, from the root
  bool locked = false;   // false on a file system without locks
  std::vector<OutputFile*> files;
};

class FolderLocks {
 public:
  FolderLocks() = default;
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;
  ~FolderLocks();

  // Opens and locks the folder of each file written to a file (not a direct one), in one order
  // (by device and inode) so that two runs never wait for each other. Waits while another run
  // holds one, saying so once on standard error, until a stop signal arrives; false with the
  // reason then.
  bool Take(const std::vector<OutputFile*>& files, std::string& error);
  // In that order.
  std::vector<PlacingFolder>& Folders() { return folders_; }

 private:
  bool Open(OutputFile* file, std::string& error);
  static bool Lock(PlacingFolder& folder, std::string& error);

  std::vector<PlacingFolder> folders_;
};

}  // namespace output
