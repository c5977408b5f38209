// Comparing the paths that programs are told to read and write, so that one run never writes
// the same file twice or over a file it reads.
#pragma once

#include <string>

namespace output {

// The folder part of path ("." when it has none) and the name after the last slash.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Where path leads through links, even to a file that does not exist yet: each link's target
// read in turn (relative ones from the link's folder), at most 40 of them; path itself when it
// is no link.
std::string FollowLinks(const std::string& path);

// Whether two paths lead to one file: the same existing file (through links and hard links
// alike), or the same name in the same folder.
bool SameFile(const std::string& a, const std::string& b);

// Whether two paths name the same place in the same folder, their names compared without
// regard to case, as DOS names are.
bool SameDosName(const std::string& a, const std::string& b);

}  // namespace output
