// No screensaver of Windows' kind on Linux.
#include "programs/korvelin/saver.h"

SaverRun TakeSaverCommandLine(int, char**, Options&, int&) {
  return SaverRun::kNone;
}
