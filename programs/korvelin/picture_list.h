// Several pictures in turn for korvelin: the --picture arguments listed again at each pass (a
// folder with the show's two files is one picture, a folder of photos its photos in the order of
// their names), each picture read or converted when its turn comes, the next one on a thread of
// its own while the present one plays. Which one comes next is PictureTurns' rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "machine/dos_drive.h"
#include "programs/korvelin/options.h"
#include "session/picture_turns.h"

// The pictures the arguments name now, and the folders and files in them that cannot be read
// (a folder with no photo among them).
struct Listing {
  std::vector<std::string> pictures;
  std::vector<Unreadable> unreadable;
  std::vector<std::string> fromFolders;  // the pictures found in a folder of photos
};
Listing ListPictures(const std::vector<std::string>& arguments);

// One picture's two files, read from a folder that has them or converted from a photo; 0, or
// the exit code with the reason in error.
int MakeShowFiles(const std::string& picture, const Options& options, DriveFiles& files,
                  std::string& error);

class PictureList {
 public:
  // first: the arguments as listed at the start. fallback: the files shown while none of the
  // pictures can be read (the screensaver's sample), or none.
  PictureList(const Options& options, Listing first, DriveFiles fallback);
  // A conversion still going on is left to finish on its own: it holds only what it shares with
  // the list, and a run that ends need not wait for it.
  ~PictureList();
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  // The first picture that can be read, or the fallback, waited for; each one that cannot is
  // named on standard error. 0, or when there is neither, the exit code of the first failure.
  int First(DriveFiles& files);
  // The machine's turnover: the next picture's files put on the drive (or the present one's
  // left there); false while they are not made yet, and the machine holds.
  bool GiveNext(DosDrive& drive);
  // The pictures of the first listing.
  const std::vector<std::string>& Pictures() const { return pictures_; }

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::vector<std::string> pictures_;
};
