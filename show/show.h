// The show's timeline: start-up, the opening sequence, the stretch cycle and the closing
// sequence through which every way out passes.
#pragma once

// The program's entry: loads the data files and runs the show; ends only through CloseShow.
[[noreturn]] void RunShow();
// Takes the key, fades to black, returns to text mode, prints ClosingText and ends.
[[noreturn]] void CloseShow();

// Runs the first frame, the fade-in and the camera path; returns when the path is over.
void RunOpeningSequence();
// The four stretch effects, forever, until a key waits after an expansion.
[[noreturn]] void RunStretchCycle();

extern const char ClosingText[];
// The error line naming a data file that could not be opened; null while none failed.
extern const char* OpenFailure;
