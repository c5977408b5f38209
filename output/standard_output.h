// Whether what a program printed on standard output arrived: a full disk or a closed pipe
// behind it is a failed write like any other.
#pragma once

#include <string>

namespace output {

// Flushes standard output; false with a one-line reason when anything written to it was lost.
bool StandardOutputWritten(std::string& error);

}  // namespace output
