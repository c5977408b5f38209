// flock on each folder: it needs no other file, and it ends with the run however the run ends.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>

#include "output/folder_locks.h"
#include "output/stop_waits.h"

namespace output {

bool FolderLocks::Lock(PlacingFolder& folder, std::string& error) {
  constexpr int kRetryMs = 10;
  bool said = false;
  const std::string& path = folder.folder.path;
  while (flock(folder.folder.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // A file system without locks: placed as before, unguarded.
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return true;
      error = "cannot lock the folder " + path + ": " + strerror(errno);
      return false;
    }
    if (!said) {
      fprintf(stderr, "%s: another run is placing files in %s; waiting for it\n",
              program_invocation_short_name, path.c_str());
      said = true;
    }
    bool timedOut = false;
    if (!stop::Wait(-1, 0, kRetryMs, &timedOut)) {
      error = "interrupted while another run was placing files in " + path;
      return false;
    }
  }
  folder.locked = true;
  return true;
}

// The flock goes with the folder's descriptor.
void FolderLocks::Unlock(PlacingFolder&) {}

}  // namespace output
