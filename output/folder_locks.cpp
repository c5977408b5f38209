// Opening the folders of a run's outputs, each once, in the one order every run takes them in.
#include "output/folder_locks.h"

#include <algorithm>

#include "output/file_primitives.h"
#include "output/output_file.h"
#include "output/paths.h"

namespace output {

// Also runs after a Take that failed partway, when some folders are open but not yet locked.
FolderLocks::~FolderLocks() {
  for (PlacingFolder& folder : folders_) {
    Unlock(folder);
    CloseFolder(folder.folder);
  }
}

bool FolderLocks::Take(const std::vector<OutputFile*>& files, std::string& error) {
  // Every folder is opened before the first lock is taken, because the sort needs all their
  // identities.
  for (OutputFile* file : files) {
    if (!file->Direct() && !Open(file, error)) return false;
  }
  // Device decides first, then identity: (2,3), (1,9), (1,4) are locked as (1,4), (1,9), (2,3).
  std::sort(folders_.begin(), folders_.end(), [](const PlacingFolder& a, const PlacingFolder& b) {
    return a.folder.device != b.folder.device ? a.folder.device < b.folder.device
                                              : a.folder.identity < b.folder.identity;
  });
  for (PlacingFolder& folder : folders_) {
    if (!Lock(folder, error)) return false;
  }
  return true;
}

bool FolderLocks::Open(OutputFile* file, std::string& error) {
  PlacingFolder opened;
  std::string path = FolderOf(file->Target());
  if (!OpenFolder(path, opened.folder) || !AbsoluteFolder(path, opened.absolute)) {
    // The message is built before CloseFolder, whose own calls could replace the failure that
    // LastFailure reports.
    error = "cannot lock the folder " + path + ": " + LastFailure();
    CloseFolder(opened.folder);
    return false;
  }
  // Two paths can lead to one folder. Its files are gathered under a single entry, since locking
  // it through a second handle could leave the run waiting for itself.
  for (PlacingFolder& folder : folders_) {
    if (folder.folder.device == opened.folder.device &&
        folder.folder.identity == opened.folder.identity) {
      CloseFolder(opened.folder);
      folder.files.push_back(file);
      return true;
    }
  }
  opened.files.push_back(file);
  folders_.push_back(opened);
  return true;
}

}  // namespace output
