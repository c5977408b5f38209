// A named mutex for each folder, named by its volume and file index, so that every run that
// opens the folder by any name finds the same one; Windows hands it on when its owner ends,
// however it ends (WAIT_ABANDONED), so a killed run never leaves its folder locked.
#include <stdio.h>
#include <windows.h>

#include <string>

#include "output/folder_locks.h"
#include "output/stop_signals.h"

namespace output {

bool FolderLocks::Lock(PlacingFolder& folder, std::string& error) {
  constexpr DWORD kLookMs = 10;
  std::wstring name = L"korvelin-placing-" + std::to_wstring(folder.folder.device) + L"-" +
                      std::to_wstring(folder.folder.identity);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    error = "cannot lock the folder " + folder.folder.path;
    return false;
  }
  folder.lock = mutex;
  bool said = false;
  for (;;) {
    DWORD waited = WaitForSingleObject(mutex, kLookMs);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) break;
    if (waited != WAIT_TIMEOUT) {
      error = "cannot lock the folder " + folder.folder.path;
      return false;
    }
    if (!said) {
      fprintf(stderr, "another run is placing files in %s; waiting for it\n",
              folder.folder.path.c_str());
      said = true;
    }
    if (stop::Requested()) {
      error = "interrupted while another run was placing files in " + folder.folder.path;
      return false;
    }
  }
  folder.locked = true;
  return true;
}

void FolderLocks::Unlock(PlacingFolder& folder) {
  if (folder.lock == nullptr) return;
  if (folder.locked) ReleaseMutex(folder.lock);
  CloseHandle(folder.lock);
  folder.lock = nullptr;
}

}  // namespace output
