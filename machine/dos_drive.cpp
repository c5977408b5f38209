// Opening, reading and closing files of the emulated DOS.
#include "machine/dos_drive.h"

#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "output/files.h"

// Serves the running program's file calls from a table of eight slots, each holding a host
// descriptor or a pointer to a file in memory with its read position. Open fills the first free
// slot and returns a handle made from its index; Read and Close turn that handle back into the
// slot through Find, and do nothing when it names no open file.
DosDrive::DosDrive(std::string folder) : folder_(std::move(folder)) {}

DosDrive::~DosDrive() {
  for (const Slot& slot : slots_) {
    if (slot.descriptor >= 0) close(slot.descriptor);
  }
}

void DosDrive::AddFile(std::string name, std::vector<uint8_t> bytes) {
  for (MemoryFile& file : memoryFiles_) {
    if (strcasecmp(file.name.c_str(), name.c_str()) == 0) {
      file.bytes = std::move(bytes);
      return;
    }
  }
  // Open slots point into this vector, and growing it can move its elements, so no file may be
  // open here.
  memoryFiles_.push_back({std::move(name), std::move(bytes)});
}

const DosDrive::MemoryFile* DosDrive::FindInMemory(const char* name) const {
  for (const MemoryFile& file : memoryFiles_) {
    if (strcasecmp(file.name.c_str(), name) == 0) return &file;
  }
  return nullptr;
}

std::string DosDrive::FindIn(const std::string& folder, const char* name) {
  std::string exact = folder + "/" + name;
  struct stat info;
  if (stat(exact.c_str(), &info) == 0) return exact;
  std::vector<std::string> names;
  if (!output::ListFolder(folder, names)) return exact;
  for (const std::string& entry : names) {
    if (strcasecmp(entry.c_str(), name) == 0) return folder + "/" + entry;
  }
  return exact;
}

int DosDrive::OpenInFolder(const char* name) const {
  // Non-blocking, so that opening a FIFO returns at once; it is then refused as not regular.
  int descriptor = output::OpenToRead(FindIn(folder_, name), true);
  if (descriptor < 0) return -1;
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

int16_t DosDrive::Open(const char* name) {
  int index = 0;
  while (index < kHandles && slots_[index].Open()) ++index;
  if (index == kHandles) return -1;
  Slot slot;
  slot.memory = FindInMemory(name);
  if (slot.memory == nullptr) slot.descriptor = OpenInFolder(name);
  // The table is written only after this check, so a failed open leaves the slot free.
  if (!slot.Open()) return -1;
  slots_[index] = slot;
  // Slot 0 becomes handle 5 and slot 7 handle 12; Find subtracts the same base.
  return static_cast<int16_t>(kFirstHandle + index);
}

DosDrive::Slot* DosDrive::Find(int16_t handle) {
  int index = handle - kFirstHandle;
  if (index < 0 || index >= kHandles || !slots_[index].Open()) return nullptr;
  return &slots_[index];
}

void DosDrive::Read(int16_t handle, uint8_t* destination, uint16_t count) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return;
  if (slot->memory != nullptr) {
    const std::vector<uint8_t>& bytes = slot->memory->bytes;
    // The position never passes the size, since it advances only by what was taken: at 8 of 10
    // bytes, a count of 5 takes 2.
    size_t take = std::min<size_t>(count, bytes.size() - slot->position);
    memcpy(destination, bytes.data() + slot->position, take);
    slot->position += take;
    return;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t got = read(slot->descriptor, destination + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file; an error stops the read the same way, and the caller is told of
    // neither.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
}

void DosDrive::Close(int16_t handle) {
  Slot* slot = Find(handle);
  if (slot == nullptr) return;
  if (slot->descriptor >= 0) close(slot->descriptor);
  *slot = Slot();
}
