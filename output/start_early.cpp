// Linked into each program: the stop signals are blocked as the program's very first step, before
// the initialisers of the libraries it loads (SDL, the codecs) run, rather than only once main
// begins. A signal in the few hundred microseconds before that still has its default action.
#include "output/stop_signals.h"

namespace {

void StartEarly(int, char**, char**) {
  stop::StartProgram();
}

// The dynamic loader calls these before any shared library's initialiser.
[[gnu::section(".preinit_array"), gnu::used]] void (*const kStartEarly)(int, char**,
                                                                        char**) = StartEarly;

}  // namespace
