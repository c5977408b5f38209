// Windows' screensaver: KORVELIN.SCR run as Windows runs one. "/s" the show over every monitor,
// ending on any input; "/p HWND" the show inside that window (the settings' preview); "/c" (or
// no argument at all) the settings dialog. "/S", "-s", "/p:HWND" and "/c:HWND" are read alike.
// The settings (a folder of pictures or the sample, turns, fit, dither) are kept under
// HKEY_CURRENT_USER\Software\Korvelin. On Linux there is none of it (saver_posix.cpp): its
// screensaver is --root and --window-id.
#pragma once

#include "programs/korvelin/options.h"

enum class SaverRun { kNone, kShow, kDone };

// kShow with options set for the run asked for, from the settings kept; kDone once the settings
// dialog has closed, with its exit code; kNone when argv is not a screensaver's command line.
SaverRun TakeSaverCommandLine(int argc, char** argv, Options& options, int& code);
