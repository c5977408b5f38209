// Checks of a whole command line that no single option can make: a headless run that could
// never end, and outputs that would write one file twice, over one of the show's data files or
// over a picture given with --picture.
#pragma once

#include <string>
#include <vector>

#include "programs/korvelin/options.h"

// False with a one-line message when the run is bad use; nothing has been written yet.
// dataFolder is where the show's data files are opened; pictures are every photo and folder the
// show will read.
bool CheckRun(const Options& options, const std::string& dataFolder,
              const std::vector<std::string>& pictures, std::string& error);
