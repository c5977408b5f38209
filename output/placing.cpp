// Each new file is renamed over the old one, so that its name always leads to one or the other.
// With more than one file the old ones are kept first (a hard link, or a copy where the file
// system has none) and a journal in each folder says what the run places, so that the run can
// be undone part way, by itself on a failure or by a later run after a kill. The run is done the
// moment its first folder's journal takes its done name. The same on Linux and Windows, over
// folder_primitives.h.
#include "output/placing.h"

#include "output/file_primitives.h"
#include "output/files.h"
#include "output/folder_locks.h"
#include "output/hidden_names.h"
#include "output/journal.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "output/recovery.h"
#include "output/step_hook.h"

namespace output {

namespace {

// A folder that has appeared where an output goes is never replaced.
bool NoFolderInTheWay(const std::vector<OutputFile*>& files, std::string& error) {
  for (OutputFile* file : files) {
    if (!file->Direct() && NameIsFolder(file->Target())) {
      error = "cannot write " + file->Target() + ": a folder of that name is in the way";
      return false;
    }
  }
  return true;
}

// One folder's part of a placing run.
struct InFolder {
  PlacingFolder* folder;
  Journal journal;
  std::string name;  // of its journal in the folder
  int fd = -1;       // the journal, locked while the run lives
};

class Placing {
 public:
  Placing(std::vector<PlacingFolder>& folders, bool replace) : replace_(replace) {
    for (PlacingFolder& folder : folders) parts_.push_back({&folder, {}, "", -1});
  }
  Placing(const Placing&) = delete;
  Placing& operator=(const Placing&) = delete;
  ~Placing() {
    for (const InFolder& part : parts_) {
      if (part.fd >= 0) CloseFile(part.fd);
    }
  }

  bool Run(const std::vector<OutputFile*>& files, std::string& error) {
    if (!Plan(error) || !WriteJournals(error) || !KeepOldFiles(error)) return Undo();
    for (OutputFile* file : files) {
      if (!file->Place(replace_, error)) return Undo();
      if (!file->Direct()) TakeStep("a new file renamed into place");
    }
    if (!Commit(error)) return Undo();
    TakeStep("the run's journal done");
    for (InFolder& part : parts_) {
      Finish(part.folder->folder, part.journal);
      TakeStep("the old files removed from a folder");
    }
    RemoveJournals(true);
    return true;
  }

 private:
  bool Plan(std::string& error) {
    random_ = RandomLetters();
    for (InFolder& part : parts_) {
      part.name = NameOf(JournalName(".", random_, false));
      if (&part != &parts_.front()) {
        part.journal.primaryFolder = parts_.front().folder->absolute;
        parts_.front().journal.otherFolders.push_back(part.folder->absolute);
      }
      for (OutputFile* file : part.folder->files) {
        uint64_t written = 0;
        if (!IdentityOf(file->TemporaryPath(), written)) {
          error = "cannot write " + file->Target() + ": " + LastFailure();
          return false;
        }
        std::string target = NameOf(file->Target());
        bool keep = replace_ && NameExists(file->Target());
        std::string kept = keep ? NameOf(HiddenName(".", target, HiddenKind::kKept)) : "";
        part.journal.entries.push_back({target, written, kept});
      }
    }
    return true;
  }

  bool WriteJournals(std::string& error) {
    for (InFolder& part : parts_) {
      std::string failure;
      part.fd = WriteJournal(part.folder->folder, part.name, part.journal, failure);
      if (part.fd < 0) {
        error = "cannot write into " + part.folder->folder.path + ": " + failure;
        return false;
      }
      TakeStep("a journal written");
    }
    return true;
  }

  bool KeepOldFiles(std::string& error) {
    for (InFolder& part : parts_) {
      for (const JournalEntry& entry : part.journal.entries) {
        if (entry.kept.empty()) continue;
        if (!KeepIn(part.folder->folder, entry.target, entry.kept)) {
          error = "cannot replace " + part.folder->folder.path + "/" + entry.target + ": " +
                  LastFailure();
          return false;
        }
        TakeStep("an old file kept");
      }
      // The journal and the kept files reach the disk before any rename.
      SyncFolder(part.folder->folder);
    }
    return true;
  }

  bool Commit(std::string& error) {
    InFolder& own = parts_.front();
    std::string done = NameOf(JournalName(".", random_, true));
    if (RenameIn(own.folder->folder, own.name, done) != Renamed::kRenamed) {
      error = "cannot finish placing files in " + own.folder->folder.path + ": " + LastFailure();
      return false;
    }
    own.name = done;
    SyncFolder(own.folder->folder);
    return true;
  }

  // The run's own journal last, so that the others can still tell which way to go.
  void RemoveJournals(bool steps) {
    for (size_t i = parts_.size(); i-- > 0;) {
      InFolder& part = parts_[i];
      if (part.fd < 0) continue;
      RemoveIn(part.folder->folder, part.name);
      CloseFile(part.fd);
      part.fd = -1;
      if (steps) TakeStep("a journal removed");
    }
  }

  bool Undo() {
    for (InFolder& part : parts_) RollBack(part.folder->folder, part.journal);
    RemoveJournals(false);
    return false;
  }

  bool replace_;
  std::string random_;
  std::vector<InFolder> parts_;
};

}  // namespace

bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error) {
  FolderLocks locks;
  if (!locks.Take(files, error)) return false;
  for (PlacingFolder& folder : locks.Folders()) {
    if (folder.locked) RecoverFolder(folder.folder);
  }
  if (!NoFolderInTheWay(files, error)) return false;
  size_t renamed = 0;
  for (OutputFile* file : files) renamed += !file->Direct();
  if (renamed > 1) return Placing(locks.Folders(), replace).Run(files, error);
  // One rename is all or nothing by itself.
  for (OutputFile* file : files) {
    if (!file->Place(replace, error)) return false;
  }
  return true;
}

}  // namespace output
