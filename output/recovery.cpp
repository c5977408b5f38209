// A run counts as done once its own journal has its done name; until then each of its folders
// is rolled back. Its own journal is removed last, once no other journal of the run is left, so
// that the others can still tell which way to go.
#include "output/recovery.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "output/hidden_names.h"
#include "output/paths.h"
#include "output/step_hook.h"

namespace output {

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Whether name in the folder is a regular file; its identity in info.
bool IsFile(int folder, const std::string& name, struct stat& info) {
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> Names(int folder) {
  std::vector<std::string> names;
  int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) close(listing);
    return names;
  }
  while (const dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  return names;
}

// Opens name, a regular file, and takes its flock: -1 when it has a living owner, or is no file
// of ours to take.
int TakeDead(int folder, const std::string& name) {
  int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat opened, named;
  if (fd >= 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && IsFile(folder, name, named) &&
      named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

bool RunIsDone(const std::string& name, const Journal& journal) {
  if (KindOfName(name) == HiddenKind::kDone) return true;
  if (journal.primaryFolder.empty()) return false;
  return Exists(JournalName(journal.primaryFolder, RandomOfName(name), true));
}

// The run's own journal, done, stays while another of its journals is left.
bool OthersLeft(const std::string& random, const Journal& journal) {
  for (const std::string& other : journal.otherFolders) {
    if (Exists(JournalName(other, random, false))) return true;
  }
  return false;
}

// The done run's own journal in another folder, finished and removed once the last of the
// others has gone.
void RemoveOwnIfLast(const std::string& path) {
  int fd = TakeDead(AT_FDCWD, path);
  int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Journal own;
  if (fd >= 0 && folder >= 0 && ReadJournal(fd, own) &&
      !OthersLeft(RandomOfName(NameOf(path)), own)) {
    Finish(folder, own);
    unlinkat(folder, NameOf(path).c_str(), 0);
    TakeStep("clean-up: a done run's own journal removed");
  }
  if (folder >= 0) close(folder);
  if (fd >= 0) close(fd);
}

void RecoverJournal(int folder, const std::string& name) {
  int fd = TakeDead(folder, name);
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
    unlinkat(folder, name.c_str(), 0);
    TakeStep("clean-up: a journal removed");
  }
  close(fd);
  if (done && !own) RemoveOwnIfLast(JournalName(journal.primaryFolder, RandomOfName(name), true));
}

}  // namespace

std::string JournalName(const std::string& folder, const std::string& random, bool done) {
  return HiddenNameWith(folder, kJournalStem, random,
                        done ? HiddenKind::kDone : HiddenKind::kJournal);
}

void RollBack(int folder, const Journal& journal) {
  struct stat here;
  if (fstat(folder, &here) != 0) return;
  for (const JournalEntry& entry : journal.entries) {
    struct stat now;
    bool placed = fstatat(folder, entry.target.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                  now.st_ino == entry.newInode && now.st_dev == here.st_dev;
    if (placed && !entry.kept.empty()) {
      if (renameat(folder, entry.kept.c_str(), folder, entry.target.c_str()) == 0) continue;
      // Anything but a kept name that is not there (the old file went before it could be kept)
      // leaves both as they are, rather than lose the old file.
      if (errno != ENOENT) continue;
    }
    if (placed) unlinkat(folder, entry.target.c_str(), 0);
    if (!entry.kept.empty()) unlinkat(folder, entry.kept.c_str(), 0);
  }
}

void Finish(int folder, const Journal& journal) {
  for (const JournalEntry& entry : journal.entries) {
    if (!entry.kept.empty()) unlinkat(folder, entry.kept.c_str(), 0);
  }
}

void RecoverFolder(int folder) {
  std::vector<std::string> names = Names(folder);
  for (const std::string& name : names) {
    HiddenKind kind = KindOfName(name);
    if (kind == HiddenKind::kJournal || kind == HiddenKind::kDone) RecoverJournal(folder, name);
  }
  // What is left of the kind no journal names: with the folder locked, no living run has a kept
  // file in it; a temporary file is a dead run's once its flock is free.
  for (const std::string& name : names) {
    HiddenKind kind = KindOfName(name);
    struct stat info;
    bool kept = kind == HiddenKind::kKept &&
                fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
    if (kept) unlinkat(folder, name.c_str(), 0);
    if (kept) TakeStep("clean-up: a kept file removed");
    if (kind != HiddenKind::kPart) continue;
    int fd = TakeDead(folder, name);
    if (fd < 0) continue;
    unlinkat(folder, name.c_str(), 0);
    close(fd);
    TakeStep("clean-up: a temporary file removed");
  }
}

}  // namespace output
