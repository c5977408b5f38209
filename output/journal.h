// A placing run's journal: one small hidden file in each folder it places files in, written and
// synced before the first rename, naming each target there, the new file's inode and the name
// the old file is kept under. The first folder's journal is the run's own; the others name it,
// and the run counts as done once that one is renamed to its done name.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "output/folder_primitives.h"

namespace output {

struct JournalEntry {
  std::string target;  // a name in the journal's folder
  uint64_t newInode = 0;
  std::string kept;  // where the old file is kept; empty when none was there
};

struct Journal {
  std::string primaryFolder;              // the folder of the run's own journal; empty in it
  std::vector<std::string> otherFolders;  // in the run's own journal: the folders of the others
  std::vector<JournalEntry> entries;
};

// The stem of every journal's hidden name.
inline constexpr char kJournalStem[] = "placing";

std::string EncodeJournal(const Journal& journal);
// False for bytes that are not a whole journal (one cut short as it was written) or that name
// anything outside its folder.
bool DecodeJournal(const std::string& bytes, Journal& journal);

// Creates name in the folder, held (CreateHeldIn), with the journal in it, synced; the descriptor
// holds it. -1 on failure, with its reason.
int WriteJournal(const Folder& folder, const std::string& name, const Journal& journal,
                 std::string& failure);
// At most a journal's size of fd's contents.
bool ReadJournal(int fd, Journal& journal);

}  // namespace output
