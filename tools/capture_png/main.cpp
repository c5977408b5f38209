// korvelin-shot: screenshots of the show from a raw capture.
#include <stdio.h>

#include "tools/capture_png/screenshot.h"
#include "tools/capture_png/shot_options.h"

// Parses the command line, then writes the shots in the order given and stops at the first
// failure, without removing earlier ones. Bad use exits with 2, a failed shot with 4.
int main(int argc, char** argv) {
  ShotOptions options;
  std::string error;
  if (!ParseShotOptions(argc, argv, options, error)) {
    fprintf(stderr, "korvelin-shot: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    fputs(ShotUsageText(), stdout);
    return 0;
  }
  for (const ShotRequest& shot : options.shots) {
    if (!WriteScreenshot(options.capture, shot.retrace, options.width, shot.png, error)) {
      fprintf(stderr, "korvelin-shot: %s\n", error.c_str());
      return 4;
    }
  }
  return 0;
}
