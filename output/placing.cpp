// Each new file is renamed over the old one, so that its name always leads to one or the other.
// With more than one file the old ones are kept first (a hard link, or a copy where the file
// system has none) and a journal in each folder says what the run places, so that the run can
// be undone part way, by itself on a failure or by a later run after a kill. The run is done the
// moment its first folder's journal takes its done name.
#include "output/placing.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat existing;
    if (!file->Direct() && lstat(file->Target().c_str(), &existing) == 0 &&
        S_ISDIR(existing.st_mode)) {
      error = "cannot write " + file->Target() + ": a folder of that name is in the way";
      return false;
    }
  }
  return true;
}

bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t at = 0; at < got;) {
      ssize_t wrote = write(to, buffer + at, size_t(got - at));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      at += wrote;
    }
  }
}

// A copy of an old file as it is, for a file system without hard links (FAT) or a file this
// user may not link to.
bool CopyOldFile(int folder, const std::string& target, const std::string& kept) {
  int from = openat(folder, target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info;
  if (from < 0 || fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (from >= 0) close(from);
    return false;
  }
  int to = openat(folder, kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  info.st_mode & 0777);
  bool ok = to >= 0 && CopyContents(from, to) && fsync(to) == 0;
  if (to >= 0 && fchown(to, info.st_uid, info.st_gid) != 0) {
    // Not ours to give away: the copy stays ours, as a new file would be.
  }
  int why = errno;
  close(from);
  if (to >= 0 && close(to) != 0) ok = false;
  if (!ok && to >= 0) unlinkat(folder, kept.c_str(), 0);
  errno = why;
  return ok;
}

bool KeepOldFile(int folder, const std::string& target, const std::string& kept) {
  if (linkat(folder, target.c_str(), folder, kept.c_str(), 0) == 0) return true;
  return (errno == EPERM || errno == EMLINK || errno == EXDEV || errno == EOPNOTSUPP) &&
         CopyOldFile(folder, target, kept);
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
      if (part.fd >= 0) close(part.fd);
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
      Finish(part.folder->fd, part.journal);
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
        struct stat written, old;
        if (lstat(file->TemporaryPath().c_str(), &written) != 0) {
          error = "cannot write " + file->Target() + ": " + strerror(errno);
          return false;
        }
        std::string target = NameOf(file->Target());
        bool keep = replace_ && lstat(file->Target().c_str(), &old) == 0;
        std::string kept = keep ? NameOf(HiddenName(".", target, HiddenKind::kKept)) : "";
        part.journal.entries.push_back({target, uint64_t(written.st_ino), kept});
      }
    }
    return true;
  }

  bool WriteJournals(std::string& error) {
    for (InFolder& part : parts_) {
      part.fd = WriteJournal(part.folder->fd, part.name, part.journal);
      if (part.fd < 0) {
        error = "cannot write into " + part.folder->path + ": " + strerror(errno);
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
        if (!KeepOldFile(part.folder->fd, entry.target, entry.kept)) {
          error =
              "cannot replace " + part.folder->path + "/" + entry.target + ": " + strerror(errno);
          return false;
        }
        TakeStep("an old file kept");
      }
      // The journal and the kept files reach the disk before any rename.
      fsync(part.folder->fd);
    }
    return true;
  }

  bool Commit(std::string& error) {
    InFolder& own = parts_.front();
    std::string done = NameOf(JournalName(".", random_, true));
    if (renameat(own.folder->fd, own.name.c_str(), own.folder->fd, done.c_str()) != 0) {
      error = "cannot finish placing files in " + own.folder->path + ": " + strerror(errno);
      return false;
    }
    own.name = done;
    fsync(own.folder->fd);
    return true;
  }

  // The run's own journal last, so that the others can still tell which way to go.
  void RemoveJournals(bool steps) {
    for (size_t i = parts_.size(); i-- > 0;) {
      InFolder& part = parts_[i];
      if (part.fd < 0) continue;
      unlinkat(part.folder->fd, part.name.c_str(), 0);
      close(part.fd);
      part.fd = -1;
      if (steps) TakeStep("a journal removed");
    }
  }

  bool Undo() {
    for (InFolder& part : parts_) RollBack(part.folder->fd, part.journal);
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
    if (folder.locked) RecoverFolder(folder.fd);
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
