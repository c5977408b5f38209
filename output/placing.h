// Placing the outputs of one run together: all of them, or none with every old file as it was.
#pragma once

#include <string>
#include <vector>

class OutputFile;

namespace output {

// Renames every closed output into place. With replace the files they replace are first renamed
// aside under hidden names, so that a failure part way puts every old file back; without it no
// existing file is ever replaced ("PATH already exists"). Stop signals are held throughout the
// program, so none can cut this short. False with the first failure's reason; then no new file
// is left in place and none of the temporary files is touched (their owners remove them).
bool PlaceTogether(const std::vector<OutputFile*>& files, bool replace, std::string& error);

}  // namespace output
