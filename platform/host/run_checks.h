// Checks of a whole command line that no single option can make: a headless run that could
// never end, and outputs that would write one file twice or over one of the show's data files.
#pragma once

#include <string>

#include "platform/host/options.h"

// False with a one-line message when the run is bad use; nothing has been written yet.
bool CheckRun(const Options& options, std::string& error);
