// The native program's exit codes, beside the show's own 0 (ended) and 1 (a data file could not
// be opened).
#pragma once

constexpr int kExitBadUse = 2;         // bad options, no display, or no key for a waiting show
constexpr int kExitStopped = 3;        // --max-retraces reached before the show ended
constexpr int kExitOutputFailed = 4;   // an output could not be written
constexpr int kExitInterrupted = 130;  // SIGINT/SIGTERM in a headless run with outputs
constexpr int kExitClosedTwice = 130;  // the window closed a second time before the end
