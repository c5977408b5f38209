// The screensaver's command line on Windows: which mode, and the window for /p and /c.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "command_line/exit_codes.h"
#include "output/files.h"
#include "programs/korvelin/saver.h"
#include "programs/korvelin/saver_settings.h"

namespace {

// "/p:123" and "/p 123": the window's handle in decimal; 0 when there is none.
uint64_t WindowOf(const char* argument, const char* next) {
  const char* digits = argument[2] == ':' ? argument + 3 : next;
  if (digits == nullptr || *digits < '0' || *digits > '9') return 0;
  return strtoull(digits, nullptr, 10);
}

bool IsScrFile() {
  std::string file = output::ProgramFile();
  return file.size() >= 4 && strcasecmp(file.c_str() + file.size() - 4, ".scr") == 0;
}

// The fit and the dither are for the photos of a folder; the sample has none.
void UseSettings(const SaverSettings& settings, Options& options) {
  options.turns = settings.turns;
  if (settings.folder.empty()) {
    options.sample = true;
    return;
  }
  options.pictures = {settings.folder};
  options.fit = settings.fit;
  options.dither = settings.dither;
}

}  // namespace

SaverRun TakeSaverCommandLine(int argc, char** argv, Options& options, int& code) {
  const char* argument = argc > 1 ? argv[1] : nullptr;
  bool flag = argument != nullptr && (argument[0] == '/' || argument[0] == '-') &&
              argument[1] != '\0' && argument[1] != '-' &&
              (argument[2] == '\0' || argument[2] == ':');
  if (!flag && !(argument == nullptr && IsScrFile())) return SaverRun::kNone;
  char mode = flag ? char(argument[1] | 0x20) : 'c';
  uint64_t window = flag ? WindowOf(argument, argc > 2 ? argv[2] : nullptr) : 0;
  SaverSettings settings = LoadSaverSettings();
  switch (mode) {
    case 's':
      UseSettings(settings, options);
      options.saver = true;
      return SaverRun::kShow;
    case 'p':
      if (window == 0) return SaverRun::kNone;
      UseSettings(settings, options);
      options.windowId = window;
      return SaverRun::kShow;
    case 'c':
      RunSaverDialog(window, settings);
      code = kExitDone;
      return SaverRun::kDone;
    default:
      return SaverRun::kNone;
  }
}
