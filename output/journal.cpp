// The journal's bytes: a first line, then fields each ended by a NUL (a name may hold any other
// byte), and an end field, so that a journal cut short reads as none.
#include "output/journal.h"

#include <errno.h>
#include <stdlib.h>

#include "output/file_primitives.h"
#include "output/files.h"
#include "output/hidden_names.h"

namespace output {

namespace {

constexpr char kFirst[] = "korvelin placing journal 1";
constexpr char kEnd[] = "end";
// Far more than any run's: a few hundred bytes a file.
constexpr size_t kLargest = 1 << 20;

void Add(std::string& bytes, const std::string& field) {
  bytes += field;
  bytes += '\0';
}

// The NUL-ended fields of bytes, in order.
std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> fields;
  size_t at = 0;
  // Bytes after the last NUL are dropped: "a", NUL, "b" gives only "a". So an end field whose NUL
  // was never written does not count as one.
  for (size_t nul; (nul = bytes.find('\0', at)) != std::string::npos; at = nul + 1) {
    fields.push_back(bytes.substr(at, nul - at));
  }
  return fields;
}

bool ReadNumber(const std::string& text, uint64_t& number) {
  // strtoull alone would accept spaces and a sign. Twenty digits is the length of the largest
  // 64-bit value, 18446744073709551615; a larger number of that length sets ERANGE and is refused
  // below.
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  number = strtoull(text.c_str(), nullptr, 10);
  return errno == 0;
}

// The entry's three fields at at, before the end field.
bool ReadEntry(const std::vector<std::string>& fields, size_t at, JournalEntry& entry) {
  // With the smallest whole entry, six fields and at 2, at + 3 is 5, the end field. One field
  // fewer is refused, so a target that is itself called "end" cannot pass for the end of a journal
  // cut short.
  if (at + 3 >= fields.size()) return false;
  entry.target = fields[at];
  entry.kept = fields[at + 2];
  // Names read from disk are later used for files in the folder, so a target with a separator or a
  // kept name not of the hidden pattern fails the whole journal.
  return IsPlainName(entry.target) && ReadNumber(fields[at + 1], entry.newInode) &&
         (entry.kept.empty() || KindOfName(entry.kept) == HiddenKind::kKept);
}

}  // namespace

std::string EncodeJournal(const Journal& journal) {
  std::string bytes;
  Add(bytes, kFirst);
  if (!journal.primaryFolder.empty()) {
    Add(bytes, "primary");
    Add(bytes, journal.primaryFolder);
  }
  for (const std::string& folder : journal.otherFolders) {
    Add(bytes, "other");
    Add(bytes, folder);
  }
  for (const JournalEntry& entry : journal.entries) {
    Add(bytes, "entry");
    Add(bytes, entry.target);
    Add(bytes, std::to_string(entry.newInode));
    // An empty kept still writes its NUL, so each entry has exactly three fields after its tag, as
    // ReadEntry expects.
    Add(bytes, entry.kept);
  }
  Add(bytes, kEnd);
  return bytes;
}

bool DecodeJournal(const std::string& bytes, Journal& journal) {
  std::vector<std::string> fields = Fields(bytes);
  if (fields.size() < 2 || fields.front() != kFirst || fields.back() != kEnd) return false;
  // Cleared only once the first and last fields match. A bad field further on returns false with
  // journal partly filled, so its contents count only on true.
  journal = {};
  // Stops before the last field, already known to be the end; each turn takes a tag and then its
  // one or three fields.
  for (size_t at = 1; at + 1 < fields.size();) {
    const std::string& what = fields[at++];
    if (what == "entry") {
      JournalEntry entry;
      if (!ReadEntry(fields, at, entry)) return false;
      journal.entries.push_back(entry);
      at += 3;
    } else if ((what == "primary" || what == "other") && at + 1 < fields.size() &&
               IsAbsoluteFolder(fields[at])) {
      if (what == "primary") journal.primaryFolder = fields[at];
      if (what == "other") journal.otherFolders.push_back(fields[at]);
      ++at;
    } else {
      return false;
    }
  }
  return true;
}

int WriteJournal(const Folder& folder, const std::string& name, const Journal& journal,
                 std::string& failure) {
  int fd = CreateHeldIn(folder, name);
  if (fd < 0) {
    failure = LastFailure();
    return -1;
  }
  std::string bytes = EncodeJournal(journal);
  if (WriteOut(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Writing::kPlain) &&
      SyncToDisk(fd)) {
    return fd;
  }
  // The reason is read before the clean-up calls can replace it, and the name is removed while the
  // descriptor still holds the file, so no other run can take the unfinished journal.
  failure = LastFailure();
  RemoveIn(folder, name);
  CloseFile(fd);
  return -1;
}

bool ReadJournal(int fd, Journal& journal) {
  std::string bytes;
  char buffer[4096];
  // Reads until the end or until just past the limit, so at most one buffer more than kLargest is
  // held. A read error also ends the loop; DecodeJournal then refuses what came in unless it is
  // whole.
  while (bytes.size() <= kLargest) {
    long got = ReadAt(fd, buffer, sizeof buffer, int64_t(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, size_t(got));
  }
  return bytes.size() <= kLargest && DecodeJournal(bytes, journal);
}

}  // namespace output
