// Placing together on Windows: before the first move, each file to be replaced is kept under a
// hidden name beside it as a second link to the same data (a copy where the file system has no
// links), so that every name holds the old file or the new one at every moment; a failed move
// puts the kept files back and removes the new ones placed, and once all are in the kept ones
// go. Unlike Linux there is no journal for a run killed part way: its kept files stay, hidden.
#include <windows.h>

#include "output/hidden_names.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/step_hook.h"
#include "output/wide_text.h"

namespace output {

namespace {

struct Placed {
  OutputFile* file;
  std::wstring target;
  std::wstring kept;  // empty when no file was there
};

bool Keep(Placed& placed) {
  if (GetFileAttributesW(placed.target.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  const std::string& target = placed.file->Target();
  placed.kept = Wide(HiddenName(FolderOf(target), NameOf(target), HiddenKind::kKept));
  return CreateHardLinkW(placed.kept.c_str(), placed.target.c_str(), nullptr) ||
         CopyFileW(placed.target.c_str(), placed.kept.c_str(), TRUE);
}

void PutBack(const std::vector<Placed>& done) {
  for (const Placed& placed : done) {
    if (placed.kept.empty()) {
      DeleteFileW(placed.target.c_str());
    } else {
      MoveFileExW(placed.kept.c_str(), placed.target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
  }
}

void DropKept(const std::vector<Placed>& all) {
  for (const Placed& placed : all) {
    if (!placed.kept.empty()) DeleteFileW(placed.kept.c_str());
  }
}

}  // namespace

bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error) {
  std::vector<Placed> all;
  for (OutputFile* file : files) {
    if (file->Direct()) continue;
    Placed placed{file, Wide(file->Target()), {}};
    if (replace && !Keep(placed)) {
      error = "cannot write " + file->Target() + ": its old file cannot be kept aside";
      DropKept(all);
      return false;
    }
    all.push_back(placed);
  }
  TakeStep("kept");
  std::vector<Placed> done;
  for (Placed& placed : all) {
    if (!placed.file->Place(replace, error)) {
      PutBack(done);
      DropKept(all);
      return false;
    }
    done.push_back(placed);
    TakeStep("placed");
  }
  DropKept(all);
  return true;
}

}  // namespace output
