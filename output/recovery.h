// Undoing or finishing a placing run's renames from its journal, and clearing a folder of what
// runs killed part way left there: their journals, the old files they kept and their
// temporary files.
#pragma once

#include <string>

#include "output/folder_primitives.h"
#include "output/journal.h"

namespace output {

// In the journal's folder: each target that holds the run's new file gets its old
// file back, or goes where there was none; then the kept old files go. Anything else at a target
// stays.
void RollBack(const Folder& folder, const Journal& journal);
// The run's new files stay: the kept old files go.
void Finish(const Folder& folder, const Journal& journal);

// With the folder locked, so that no living run is placing files in it: each journal there is
// rolled back or finished (as its run's own journal says) and removed, and every kept old file
// and every temporary file whose writer is gone (nothing holds it) is removed. Only names of the
// hidden pattern are removed.
void RecoverFolder(const Folder& folder);

// The name of a run's journal in folder, by its RANDOM, not yet done or done.
std::string JournalName(const std::string& folder, const std::string& random, bool done);

}  // namespace output
