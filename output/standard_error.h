// The programs' messages on standard error, written so that a terminal that takes nothing
// (stopped with Ctrl-S, say) or a reader that does not read keeps them waiting only until a stop
// signal arrives.
#pragma once

namespace output {

// From here on, stderr writes through a descriptor of the program's own for standard error that
// never blocks where a stop signal could not end the wait; a message that meets a stop signal
// before it has room is lost. Once, early in main.
void WriteStandardErrorWithoutBlocking();

}  // namespace output
