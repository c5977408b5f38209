// --picture PHOTO: the photo converted in memory by the picture codecs, as korvelin-convert does.
#include "codecs/convert.h"
#include "command_line/exit_codes.h"
#include "output/run_stoppable.h"
#include "picture/fit.h"
#include "programs/korvelin/show_files.h"

int ConvertPhoto(const Options& options, ShowFiles& files, std::string& error) {
  picture::Fit fit = options.fit.value_or(picture::kDefaultFit);
  float dither = options.dither.value_or(picture::kDefaultDither);
  picture::IndexedScreen screen;
  // Reading the photo may wait for a FIFO's writer or a slow pipe, and decoding a large one may
  // take seconds: a stop signal ends the program meanwhile, before any output is open.
  bool converted = false;
  stop::RunOrExit(
      [&] { converted = picture::ConvertFile(options.picture, fit, dither, screen, error); },
      kExitInterrupted, "korvelin: interrupted; no output was kept");
  if (!converted) return kExitNoPicture;
  files.palette.assign(screen.palette.begin(), screen.palette.end());
  files.picture.assign(screen.indices.begin(), screen.indices.end());
  return 0;
}
