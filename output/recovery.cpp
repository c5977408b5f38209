// A run counts as done once its own journal has its done name; until then each of its folders
// is rolled back. Its own journal is removed last, once no other journal of the run is left, so
// that the others can still tell which way to go.
#include "output/recovery.h"

#include <vector>

#include "output/file_primitives.h"
#include "output/files.h"
#include "output/hidden_names.h"
#include "output/paths.h"
#include "output/step_hook.h"

namespace output {

namespace {

bool RunIsDone(const std::string& name, const Journal& journal) {
  if (KindOfName(name) == HiddenKind::kDone) return true;
  if (journal.primaryFolder.empty()) return false;
  return NameExists(JournalName(journal.primaryFolder, RandomOfName(name), true));
}

// The run's own journal, done, stays while another of its journals is left.
bool OthersLeft(const std::string& random, const Journal& journal) {
  for (const std::string& other : journal.otherFolders) {
    if (NameExists(JournalName(other, random, false))) return true;
  }
  return false;
}

// The done run's own journal in another folder, finished and removed once the last of the
// others has gone.
void RemoveOwnIfLast(const std::string& path) {
  Folder folder;
  if (!OpenFolder(FolderOf(path), folder)) return;
  std::string name = NameOf(path);
  int fd = TakeDeadIn(folder, name);
  Journal own;
  if (fd >= 0 && ReadJournal(fd, own) && !OthersLeft(RandomOfName(name), own)) {
    Finish(folder, own);
    RemoveIn(folder, name);
    TakeStep("clean-up: a done run's own journal removed");
  }
  if (fd >= 0) CloseFile(fd);
  CloseFolder(folder);
}

void RecoverJournal(const Folder& folder, const std::string& name) {
  int fd = TakeDeadIn(folder, name);
  if (fd < 0) return;
  Journal journal;
  // One cut short was being written when its run ended: nothing was renamed yet.
  bool whole = ReadJournal(fd, journal);
  bool done = whole && RunIsDone(name, journal);
  if (done) {
    Finish(folder, journal);
    TakeStep("clean-up: a dead run finished");
  } else if (whole) {
    RollBack(folder, journal);
    TakeStep("clean-up: a dead run rolled back");
  }
  bool own = KindOfName(name) == HiddenKind::kDone;
  if (!own || !OthersLeft(RandomOfName(name), journal)) {
    RemoveIn(folder, name);
    TakeStep("clean-up: a journal removed");
  }
  CloseFile(fd);
  if (done && !own) RemoveOwnIfLast(JournalName(journal.primaryFolder, RandomOfName(name), true));
}

}  // namespace

std::string JournalName(const std::string& folder, const std::string& random, bool done) {
  return HiddenNameWith(folder, kJournalStem, random,
                        done ? HiddenKind::kDone : HiddenKind::kJournal);
}

void RollBack(const Folder& folder, const Journal& journal) {
  for (const JournalEntry& entry : journal.entries) {
    uint64_t now = 0;
    bool placed = FileIn(folder, entry.target, &now) && now == entry.newInode;
    if (placed && !entry.kept.empty()) {
      Renamed back = RenameIn(folder, entry.kept, entry.target);
      if (back == Renamed::kRenamed) continue;
      // Anything but a kept name that is not there (the old file went before it could be kept)
      // leaves both as they are, rather than lose the old file.
      if (back != Renamed::kMissing) continue;
    }
    if (placed) RemoveIn(folder, entry.target);
    if (!entry.kept.empty()) RemoveIn(folder, entry.kept);
  }
}

void Finish(const Folder& folder, const Journal& journal) {
  for (const JournalEntry& entry : journal.entries) {
    if (!entry.kept.empty()) RemoveIn(folder, entry.kept);
  }
}

void RecoverFolder(const Folder& folder) {
  std::vector<std::string> names = NamesIn(folder);
  for (const std::string& name : names) {
    HiddenKind kind = KindOfName(name);
    if (kind == HiddenKind::kJournal || kind == HiddenKind::kDone) RecoverJournal(folder, name);
  }
  // What is left of the kind no journal names: with the folder locked, no living run has a kept
  // file in it; a temporary file is a dead run's once nothing holds it.
  for (const std::string& name : names) {
    HiddenKind kind = KindOfName(name);
    bool kept = kind == HiddenKind::kKept && FileOrLinkIn(folder, name);
    if (kept) RemoveIn(folder, name);
    if (kept) TakeStep("clean-up: a kept file removed");
    if (kind != HiddenKind::kPart) continue;
    int fd = TakeDeadIn(folder, name);
    if (fd < 0) continue;
    RemoveIn(folder, name);
    CloseFile(fd);
    TakeStep("clean-up: a temporary file removed");
  }
}

}  // namespace output
