// Files read and looked at by name, alike on Linux and Windows: names are UTF-8 (UTF-16 for
// Windows' own calls, so that any name works), and what is read is read as bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace output {

// A descriptor for reading path, never the process's controlling terminal, not inherited by
// children; nonBlocking opens a FIFO at once. -1 with errno.
int OpenToRead(const std::string& path, bool nonBlocking = false);

// Reads at most size bytes at offset of a file, without moving its position where the system
// can (Linux); what read returns.
long ReadAt(int fd, void* data, size_t size, int64_t offset);

// Whether the name itself is there (a link to nothing counts).
bool NameExists(const std::string& path);
// Whether the name itself is a folder (not a link to one).
bool NameIsFolder(const std::string& path);

// The names in a folder, "." and ".." left out; false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// This program's own file, through links; empty when it cannot be found.
std::string ProgramFile();

}  // namespace output
