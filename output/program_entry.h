// Each program's own main, called with its arguments in UTF-8 by the entry of its system
// (entry_posix.cpp, entry_windows.cpp), which each program links.
#pragma once

int ProgramMain(int argc, char** argv);

// Before a window of the program's own opens: on Windows, a console that was made for this
// program alone (started from Explorer, say, not from a console) is let go, and its window
// closes; a console shared with others, or written through a pipe, stays. Nothing on Linux.
void LeaveOwnConsole();
