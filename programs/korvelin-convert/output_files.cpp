// The files are written with the shared output writer (exclusive temporary files beside their
// targets, synced before the renames) and placed together by it, all or none.
#include "programs/korvelin-convert/output_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "output/files.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/stop_signals.h"

namespace convert {

namespace {

bool Exists(const std::string& path) {
  return output::NameExists(path);
}

std::string WithForceHint(const std::string& error) {
  const std::string exists = " already exists";
  bool taken = error.size() >= exists.size() &&
               error.compare(error.size() - exists.size(), exists.size(), exists) == 0;
  return taken ? error + " (use --force to replace it)" : error;
}

// A folder in a target's place would fail its rename after others had been placed.
bool NoFolderInTheWay(const std::vector<PlannedFile>& files, std::string& error) {
  for (const PlannedFile& file : files) {
    if (output::NameIsFolder(file.path)) {
      error = "cannot write " + file.path + ": a folder of that name is in the way";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SpellingInFolder(const std::string& folder, const std::string& name) {
  if (Exists(folder + "/" + name)) return name;
  std::vector<std::string> names;
  if (!output::ListFolder(folder, names)) return name;
  for (const std::string& entry : names) {
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  }
  return name;
}

bool CheckFolder(const std::string& folder, std::string& error) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    error = "cannot write into " + folder + ": " + strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "cannot write into " + folder + ": not a folder";
    return false;
  }
  return true;
}

std::string FirstExisting(const std::vector<PlannedFile>& files) {
  for (const PlannedFile& file : files) {
    // A device or a FIFO is written to, never replaced.
    struct stat reached;
    if (stat(file.path.c_str(), &reached) == 0 &&
        (S_ISCHR(reached.st_mode) || S_ISFIFO(reached.st_mode))) {
      continue;
    }
    if (Exists(file.path)) return file.path + " already exists (use --force to replace it)";
  }
  return "";
}

bool WriteAll(const std::vector<PlannedFile>& files, bool overwrite, std::string& error) {
  if (!NoFolderInTheWay(files, error)) return false;
  std::vector<OutputFile> outputs(files.size());
  std::vector<OutputFile*> placing;
  for (size_t i = 0; i < files.size(); ++i) {
    OutputFile& out = outputs[i];
    if (!out.Open(files[i].path, error) ||
        !out.Write(files[i].bytes.data(), files[i].bytes.size(), error) || !out.Close(error)) {
      return false;
    }
    placing.push_back(&out);
  }
  // The last moment to give up: after this, a stop signal waits until the files are in place.
  if (stop::Requested()) {
    error = "interrupted; nothing was written";
    return false;
  }
  if (output::PlaceTogether(placing, overwrite, error)) return true;
  // With --force, a file is in the way only when something else made it meanwhile.
  if (!overwrite) error = WithForceHint(error);
  return false;
}

}  // namespace convert
