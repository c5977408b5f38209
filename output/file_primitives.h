// The few calls of the system that the output writer stands on, one file of them for Linux and
// one for Windows, so that the writer itself (output_file.cpp) is the same on both.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "output/direct_writing.h"

namespace output {

// The last call's failure, as one line for a message.
std::string LastFailure();

enum class Created { kCreated, kTaken, kFailed };
// Creates path as a new hidden file for writing, never through a name already there (kTaken).
Created CreateExclusive(const std::string& path, int& fd);
// Every byte, in order; false at the first failure.
bool WriteOut(int fd, const uint8_t* data, size_t size, Writing writing);
// What the file system holds of the file reaches the disk.
bool SyncToDisk(int fd);
bool CloseFile(int fd);
// The size of the open file as the file system has it.
bool FileSize(int fd, uint64_t& size);

enum class Moved { kMoved, kExists, kFailed };
// Renames from over to (kExists without replace when to is there, even one that appears
// meanwhile), the new name on disk and the file no longer hidden.
Moved MoveIntoPlace(const std::string& from, const std::string& to, bool replace);
void RemoveFile(const std::string& path);

}  // namespace output
