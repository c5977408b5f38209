// Work that reads input and may wait on it without end (a FIFO that no writer opens, a pipe that
// stalls) or compute for seconds (decoding a large photo), run so that a stop signal ends the
// program at once all the same.
#pragma once

#include <functional>
#include <string>

namespace stop {

// Runs work on a thread of its own and returns when it is done; when a stop signal comes first,
// prints message (when not empty) on standard error and ends the program at once with exitCode,
// the work left where it was. Only for work with nothing to undo: no output open, no child
// started.
void RunOrExit(const std::function<void()>& work, int exitCode, const std::string& message);

}  // namespace stop
