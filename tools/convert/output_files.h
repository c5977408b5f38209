// Writing the converter's outputs so that none is ever left half-written under its real name:
// each goes to a temporary file beside its target, and all are renamed into place only once
// every one of them has been written in full.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace convert {

struct PlannedFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

// The name under which folder holds name, matched without regard to case as DOS does, or name
// itself when there is none. The show on the emulated PC finds its files the same way, so an
// existing "korvelin.bin" is the file that a new KORVELIN.BIN must replace.
std::string SpellingInFolder(const std::string& folder, const std::string& name);

// False with a one-line reason when folder is not a folder that exists.
bool CheckFolder(const std::string& folder, std::string& error);

// Whether two paths name the same place in the same folder, their names compared without
// regard to case, as DOS names are.
bool SameDosName(const std::string& a, const std::string& b);

// Whether two paths lead to one existing file.
bool SameExistingFile(const std::string& a, const std::string& b);

// A one-line complaint about the first planned path that exists, or empty when none does.
std::string FirstExisting(const std::vector<PlannedFile>& files);

// Writes every file and places them in the order given; with overwrite false an existing target is
// never replaced, even one that appears while the converter runs, and the targets already placed
// are taken back. Ctrl-C and the like wait until all files are in place, so that they leave no
// temporaries behind.
bool WriteAll(const std::vector<PlannedFile>& files, bool overwrite, std::string& error);

}  // namespace convert
