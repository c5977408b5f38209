// The stream's error flag remembers a failed write even when a later flush succeeds.
#include "output/standard_output.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "output/stop_signals.h"

namespace output {

bool StandardOutputWritten(std::string& error) {
  errno = 0;
  if (fflush(stdout) == 0 && !ferror(stdout)) return true;
  error = std::string("cannot write standard output: ") + (stop::StandardOutputWasClosed()
                                                               ? "it is closed"
                                                           : errno != 0 ? strerror(errno)
                                                                        : "a write failed");
  return false;
}

}  // namespace output
