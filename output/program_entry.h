// Each program's own main, called with its arguments in UTF-8 by the entry of its system
// (entry_posix.cpp, entry_windows.cpp), which each program links.
#pragma once

int ProgramMain(int argc, char** argv);
