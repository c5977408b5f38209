// --picture PHOTO in a build without the converter (KORVELIN_TOOLS off): a folder still works.
#include "command_line/exit_codes.h"
#include "programs/korvelin/show_files.h"

int ConvertPhoto(const std::string& photo, const Options&, DriveFiles&, std::string& error) {
  error = "cannot show " + photo +
          ": this build has no converter for photos (give --picture a folder with KORVELIN.PAL "
          "and KORVELIN.BIN)";
  return kExitBadUse;
}
