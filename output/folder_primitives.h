// The calls on the files of one folder that placing, its journal and the clean-up after a killed
// run stand on, one file of them for Linux and one for Windows, so that those three are the same
// on both. Names are of files in the folder (no separator); identities are a file's inode (Linux)
// or file index (Windows) on the folder's own device.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace output {

// A folder placed into: open on Linux (its descriptor); by its name on Windows.
struct Folder {
  int fd = -1;
  std::string path;
  uint64_t device = 0;
  uint64_t identity = 0;
};

// Opens path as a folder; false with the failure in LastFailure().
bool OpenFolder(const std::string& path, Folder& folder);
void CloseFolder(Folder& folder);
// The path from the root through links ("/a/b", "C:/a/b"), for other runs to find it by.
bool AbsoluteFolder(const std::string& path, std::string& absolute);
bool IsAbsoluteFolder(const std::string& path);
// A name that stays in its folder: not empty, ".", "..", nor with a separator of the system.
bool IsPlainName(const std::string& name);

// Whether name is a regular file (a link is not) on the folder's device; its identity then.
bool FileIn(const Folder& folder, const std::string& name, uint64_t* identity);
// Whether name is a regular file or a link.
bool FileOrLinkIn(const Folder& folder, const std::string& name);
// The identity of the file at path, not through a link.
bool IdentityOf(const std::string& path, uint64_t& identity);
std::vector<std::string> NamesIn(const Folder& folder);

enum class Renamed { kRenamed, kMissing, kFailed };
// Renames from over to within the folder.
Renamed RenameIn(const Folder& folder, const std::string& from, const std::string& to);
void RemoveIn(const Folder& folder, const std::string& name);
// Keeps target's data under kept as well: a second link, or a copy where there can be none.
bool KeepIn(const Folder& folder, const std::string& target, const std::string& kept);
// What the folder's names are reaches the disk.
void SyncFolder(const Folder& folder);

// Creates name in the folder as a new hidden file for reading and writing, held so that
// TakeDeadIn refuses it while it is open. -1 on failure.
int CreateHeldIn(const Folder& folder, const std::string& name);
// Opens name, a regular file of the folder, when nothing else holds it (its writer is gone):
// -1 when a living program holds it, or it is no file of ours to take. It may be removed while
// open.
int TakeDeadIn(const Folder& folder, const std::string& name);

}  // namespace output
