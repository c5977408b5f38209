// On Windows stderr stays the C library's own, unbuffered: a console takes what is written at
// once, and a pipe's reader that does not read is the one wait left to a stop.
#include <stdio.h>

#include "output/standard_error.h"

namespace output {

void WriteStandardErrorWithoutBlocking() {
  setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace output
