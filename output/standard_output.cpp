// The program's own text goes through the output writer's direct output; stdio's error flag
// remembers a failed write even when a later flush succeeds.
#include "output/standard_output.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "output/output_file.h"
#include "output/stop_signals.h"

namespace output {

namespace {

std::string Reason(int error) {
  return std::string("cannot write standard output: ") + (stop::StandardOutputWasClosed()
                                                              ? "it is closed"
                                                          : error != 0 ? strerror(error)
                                                                       : "a write failed");
}

}  // namespace

bool WriteStandardOutput(const std::string& text, std::string& error) {
  if (text.empty()) return true;
  OutputFile out;
  std::string why;
  if (out.OpenStandardOutput(why) && out.Write(text.data(), text.size(), why) && out.Close(why)) {
    return true;
  }
  error = stop::StandardOutputWasClosed() ? Reason(0) : why;
  return false;
}

bool StandardOutputWritten(std::string& error) {
  errno = 0;
  if (fflush(stdout) == 0 && !ferror(stdout)) return true;
  error = Reason(errno);
  return false;
}

}  // namespace output
