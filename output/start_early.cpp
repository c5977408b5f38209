// Linked into each program: the stop signals are blocked as the program's very first step, before
// the initialisers of the libraries it loads (SDL, the codecs) run, rather than only once main
// begins. A signal before that still has its default action: for the dynamic loader's time,
// which grows with the libraries a program loads: about 1 ms for korvelin-shot and 5 ms
// for korvelin, more on a busy machine (docs/benchmarks.md, "Stops").
#include "output/stop_signals.h"

namespace {

void StartEarly(int, char**, char**) {
  stop::StartProgram();
}

// The dynamic loader calls these before any shared library's initialiser.
[[gnu::section(".preinit_array"), gnu::used]] void (*const kStartEarly)(int, char**,
                                                                        char**) = StartEarly;

}  // namespace
