// --picture PHOTO: the photo converted in memory by the converter's own code and defaults.
#include "platform/host/session/exit_codes.h"
#include "platform/host/show_files.h"
#include "tools/convert/convert.h"
#include "tools/convert/options.h"

int ConvertPhoto(const Options& options, ShowFiles& files, std::string& error) {
  const convert::Options defaults;
  convert::Fit fit = defaults.fit;
  float dither = defaults.dither;
  if (!options.fit.empty() && !convert::ParseFit(options.fit, fit)) {
    error = "bad value '" + options.fit + "' for --fit (see --help)";
    return kExitBadUse;
  }
  if (!options.dither.empty() && !convert::ParseDither(options.dither, dither)) {
    error = "bad value '" + options.dither + "' for --dither (see --help)";
    return kExitBadUse;
  }
  convert::IndexedScreen screen;
  if (!convert::ConvertFile(options.picture, fit, dither, screen, error)) return 1;
  files.palette.assign(screen.palette.begin(), screen.palette.end());
  files.picture.assign(screen.indices.begin(), screen.indices.end());
  return 0;
}
