// KORVELIN.COM's entry: the show.
#include "platform/dos/start.h"
#include "show/show.h"

void ProgramMain() {
  RunShow();
}
