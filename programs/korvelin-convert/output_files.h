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

// The name under which folder holds name as the show finds it: the exact name when it is there,
// else one matched without regard to case as DOS does, else name itself. So an existing
// "korvelin.bin" is the file that a new KORVELIN.BIN must replace, unless KORVELIN.BIN is there.
std::string SpellingInFolder(const std::string& folder, const std::string& name);

// False with a one-line reason when folder is not a folder that exists.
bool CheckFolder(const std::string& folder, std::string& error);

// A one-line complaint about the first planned path that exists, or empty when none does.
std::string FirstExisting(const std::vector<PlannedFile>& files);

// Writes every file and places them in the order given, all or none: with overwrite false an
// existing target is never replaced, even one that appears while the converter runs; with it the
// old files are first moved aside and put back if any new one cannot be placed. A stop signal
// that has come by the time all are written means none is placed.
bool WriteAll(const std::vector<PlannedFile>& files, bool overwrite, std::string& error);

}  // namespace convert
