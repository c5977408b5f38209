// --picture PHOTO: the photo converted in memory by the converter's own code and defaults.
#include "picture/codecs/convert.h"
#include "picture/fit.h"
#include "platform/host/session/exit_codes.h"
#include "platform/host/show_files.h"

// Converts the chosen photo into palette and picture bytes held in memory, returning 0 or an exit
// code with the reason in error. Fit and dither keep the converter's defaults unless the options
// give a text that parses.
int ConvertPhoto(const Options& options, ShowFiles& files, std::string& error) {
  picture::Fit fit = picture::kDefaultFit;
  float dither = picture::kDefaultDither;
  if (!options.fit.empty() && !picture::ParseFit(options.fit, fit)) {
    error = "bad value '" + options.fit + "' for --fit (see --help)";
    return kExitBadUse;
  }
  if (!options.dither.empty() && !picture::ParseDither(options.dither, dither)) {
    error = "bad value '" + options.dither + "' for --dither (see --help)";
    return kExitBadUse;
  }
  picture::IndexedScreen screen;
  // files is filled only after this succeeds, so a failure leaves it unchanged.
  if (!picture::ConvertFile(options.picture, fit, dither, screen, error)) return 1;
  files.palette.assign(screen.palette.begin(), screen.palette.end());
  files.picture.assign(screen.indices.begin(), screen.indices.end());
  return 0;
}
