// What a program prints on standard output (its usage, its version, the show's closing text),
// written so that a full disk or a closed pipe behind it is a failed write like any other, and a
// reader that never reads keeps it waiting only until a stop signal arrives.
#pragma once

#include <string>

namespace output {

// Writes text whole to standard output, whatever kind of file it is; false with a one-line
// reason ("cannot write standard output: No space left on device") when any of it was lost.
bool WriteStandardOutput(const std::string& text, std::string& error);

// Flushes what was printed through stdio; false with a one-line reason when anything written to
// it was lost.
bool StandardOutputWritten(std::string& error);

}  // namespace output
