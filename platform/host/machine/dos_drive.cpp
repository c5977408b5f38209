// Opening, reading and closing files of the emulated DOS.
#include "platform/host/machine/dos_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Serves file calls from a small table of host descriptors in which -1 marks a free slot. Open
// resolves the name, takes the lowest free slot and returns its number plus 5, so slot 0 is handle
// 5. Read and Close map the handle back and do nothing if it is out of range or closed.
DosDrive::DosDrive(std::string folder) : folder_(std::move(folder)) {
  for (int& descriptor : descriptors_) descriptor = -1;
}

DosDrive::~DosDrive() {
  for (int descriptor : descriptors_) {
    if (descriptor >= 0) close(descriptor);
  }
}

std::string DosDrive::FindName(const char* name) const {
  std::string exact = folder_ + "/" + name;
  struct stat info;
  // An exact match wins; otherwise the scan takes the first name that differs only in case, in
  // readdir's order.
  if (stat(exact.c_str(), &info) == 0) return exact;
  DIR* dir = opendir(folder_.c_str());
  if (dir == nullptr) return exact;
  std::string found = exact;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      found = folder_ + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

int16_t DosDrive::Open(const char* name) {
  int slot = 0;
  while (slot < kHandles && descriptors_[slot] >= 0) ++slot;
  if (slot == kHandles) return -1;
  // Non-blocking, so that opening a FIFO returns at once; it is then refused as not regular.
  int descriptor = open(FindName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return -1;
  }
  descriptors_[slot] = descriptor;
  return static_cast<int16_t>(kFirstHandle + slot);
}

int DosDrive::Descriptor(int16_t handle) const {
  int slot = handle - kFirstHandle;
  return slot >= 0 && slot < kHandles ? descriptors_[slot] : -1;
}

void DosDrive::Read(int16_t handle, uint8_t* destination, uint16_t count) {
  int descriptor = Descriptor(handle);
  if (descriptor < 0) return;
  size_t done = 0;
  while (done < count) {
    ssize_t got = read(descriptor, destination + done, count - done);
    // An interrupted read is not the end of the file, so it is tried again; other errors end the
    // loop.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
}

void DosDrive::Close(int16_t handle) {
  int descriptor = Descriptor(handle);
  if (descriptor < 0) return;
  close(descriptor);
  // Frees the slot, and keeps a stale handle from reaching a descriptor number the host has since
  // reused.
  descriptors_[handle - kFirstHandle] = -1;
}
