// Where the show's KORVELIN.PAL and KORVELIN.BIN come from: the current folder, the folder
// given with --picture, the sample picture that comes with the program (--sample), a photo
// given with --picture, converted in memory by the picture codecs, or several pictures in turn.
#pragma once

#include <memory>
#include <string>

#include "machine/dos_drive.h"
#include "programs/korvelin/options.h"
#include "session/picture_turns.h"

class PictureList;

struct ShowFiles {
  std::string folder = ".";  // the emulated DOS drive's folder
  DriveFiles memory;         // a converted photo, a picture in turn: held before the folder's
};

// Chooses the files from the options; 0, or an exit code after a message on standard error: 1
// for a photo that cannot be read or no sample picture, 2 for bad use. With several pictures, a
// folder of photos or a screensaver's pictures, list holds them and files has the first that
// can be read. A stop signal meanwhile ends the program: a screensaver's with exit code 0 and
// no word, as its stop always does.
int ChooseShowFiles(const Options& options, ShowFiles& files, std::unique_ptr<PictureList>& list);

// Whether the folder holds both of the show's files, with their names in any case, as the drive
// finds them.
bool HasShowFiles(const std::string& folder);

// Gives the drive the files held in memory.
void PutOnDrive(const ShowFiles& files, DosDrive& drive);

// A photo converted into the show's two files with --fit and --dither (the converter's defaults
// when they are not given); 0, or exit code 1 when it cannot be read, with the reason in error.
// A build without the codecs says it cannot, with exit code 2.
int ConvertPhoto(const std::string& photo, const Options& options, DriveFiles& files,
                 std::string& error);
