// --picture PHOTO: the photo converted in memory by the picture codecs, as korvelin-convert does.
#include "codecs/convert.h"
#include "command_line/exit_codes.h"
#include "picture/fit.h"
#include "programs/korvelin/show_files.h"
#include "show/data_files.h"

// Turns one photo into the palette and picture entries of a DriveFiles, under the names the show
// opens.
int ConvertPhoto(const std::string& photo, const Options& options, DriveFiles& files,
                 std::string& error) {
  picture::Fit fit = options.fit.value_or(picture::kDefaultFit);
  float dither = options.dither.value_or(picture::kDefaultDither);
  picture::IndexedScreen screen;
  if (!picture::ConvertFile(photo, fit, dither, screen, error)) return kExitNoPicture;
  // Cleared only after the conversion has succeeded, so a failure leaves the caller's files alone,
  // while a success replaces them and never adds to them.
  files.clear();
  files.emplace_back(kPaletteFile,
                     std::vector<uint8_t>(screen.palette.begin(), screen.palette.end()));
  files.emplace_back(kPictureFile,
                     std::vector<uint8_t>(screen.indices.begin(), screen.indices.end()));
  return 0;
}
