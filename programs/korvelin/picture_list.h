// Several pictures in turn: the --picture arguments as a list of pictures (a folder with the
// show's two files, a photo, or a folder's photos in the order of their names), each made into
// the show's two files when its turn comes, the next one in the background while the present
// one plays, one at a time.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "programs/korvelin/options.h"
#include "programs/korvelin/show_files.h"

// A picture of the list: its path, and whether it is a folder with the show's two files.
struct ListedPicture {
  std::string path;
  bool showFolder = false;
};

// The arguments of --picture in order, each folder of photos replaced by its photos (the files
// that start as a PNG, JPEG, GIF or WebP picture does) in the order of their names. A folder
// with no photo, or that cannot be read, is left out with a message in skipped.
std::vector<ListedPicture> ListPictures(const std::vector<std::string>& arguments,
                                        std::vector<std::string>& skipped);

// One picture's two files, read or converted; 0, or the exit code with the reason in error.
int MakeShowFiles(const ListedPicture& picture, const Options& options, ShowFiles& files,
                  std::string& error);

class PictureList {
 public:
  PictureList(std::vector<ListedPicture> pictures, const Options& options);
  // A conversion still going on is left to finish on its own: it holds nothing of the list's,
  // and a run that ends need not wait for it.
  ~PictureList();
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  // The first picture that can be read, made now; each one that cannot is named on standard
  // error. 0, or when none can, the exit code of the first failure.
  int First(ShowFiles& files);
  // The next picture that can be read after the present one, in turn, made in the background
  // since the present one was taken; after the last, the first again. Each one that cannot be
  // read is named once and skipped for good; when no other can be read, the present one again.
  // True with the next picture's files; false when the present one's stay, or a stop signal
  // ended the wait.
  bool Next(ShowFiles& files);
  size_t Size() const { return pictures_.size(); }
  const std::vector<ListedPicture>& Pictures() const { return pictures_; }

 private:
  struct Made;
  void StartMaking(size_t index);
  // The picture after index that has not failed yet, or the present one.
  size_t After(size_t index) const;
  void Keep(size_t index, const ShowFiles& files);

  std::vector<ListedPicture> pictures_;
  Options options_;
  std::vector<bool> failed_;
  // The files of each picture that is not a regular file (a FIFO, /dev/stdin): it can be read
  // only once, so its files are kept from its first turn.
  std::vector<std::shared_ptr<const ShowFiles>> kept_;
  size_t present_ = 0;
  std::shared_ptr<Made> making_;  // the background conversion, shared with its thread
};
