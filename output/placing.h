// Placing the outputs of one run together: all of them, or none with every old file as it was.
#pragma once

#include <string>
#include <vector>

class OutputFile;

namespace output {

// Renames every closed output into place. With replace each is renamed over the file it
// replaces, so that a reader finds every name at every moment, the old file or the new; without
// it no existing file is ever replaced ("PATH already exists"). Stop signals are held throughout
// the program, so none can cut this short. False with the first failure's reason; then no new
// file is left in place, every old file is as it was, and none of the temporary files is touched
// (their owners remove them).
//
// A kill at any moment (SIGKILL, TerminateProcess, a crash) leaves each name with its old file
// or its new one, and the next run that places files in that folder puts back the old set of a
// run that had not finished, or keeps the new set of one that had, across all of that run's
// folders; it removes what the killed run left in the folder (its temporary files, the old files
// it kept, its journal) and nothing else. Runs into one folder take turns (folder_locks.h).
bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error);

// For tests: called after each step of placing several files, and of the clean-up after a
// killed run, that leaves something on disk, with the step's name, so that a test can end the
// process there. None by default.
using PlacingStep = void (*)(const char* step);
void SetPlacingStepHook(PlacingStep hook);

}  // namespace output
