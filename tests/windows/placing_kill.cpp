// For the Wine tests: places the files named, each holding "new NAME", replacing what is there,
// and ends the process with TerminateProcess (as taskkill /f does) right after step KILL of the
// placing: 0 once the files are written and before any is placed, -1 never; -2 never, but
// waiting for a line on standard input before placing. Each step is printed on standard output
// as it is taken. Exit code 0 once placed, 2 on a failure, 9 when killed.
//   placing_kill.exe KILL NAME...
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "output/output_file.h"
#include "output/placing.h"
#include "output/program_entry.h"

namespace {

constexpr UINT kKilled = 9;
int killAfter = -1;
int stepsTaken = 0;

void Kill() {
  fflush(stdout);
  TerminateProcess(GetCurrentProcess(), kKilled);
}

void KillAtStep(const char* step) {
  printf("%s\n", step);
  if (++stepsTaken == killAfter) Kill();
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: placing_kill KILL NAME...\n");
    return 2;
  }
  killAfter = atoi(argv[1]);
  std::vector<OutputFile> files(size_t(argc - 2));
  std::vector<OutputFile*> placing;
  std::string error;
  for (size_t i = 0; i < files.size(); ++i) {
    std::string text = std::string("new ") + argv[i + 2];
    if (!files[i].Open(argv[i + 2], error) || !files[i].Write(text.data(), text.size(), error) ||
        !files[i].Close(error)) {
      fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    placing.push_back(&files[i]);
  }
  if (killAfter == 0) Kill();
  constexpr int kWaitBeforePlacing = -2;
  if (killAfter == kWaitBeforePlacing) {
    printf("written\n");
    fflush(stdout);
    getchar();
  }
  output::SetPlacingStepHook(KillAtStep);
  if (!output::PlaceTogether(placing, true, error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return 0;
}
