// Several pictures in turn, the rule every front end shares: which picture comes next, in the
// order listed and after the last the first again; one that cannot be read is named and skipped
// for this turn only; when none can be read, a fallback (the screensaver's sample) or the
// present picture again; and the machine holds its turnover until the next one is made. The
// rule does no work itself: its front end lists the pictures and makes each one's files (on a
// thread, in the page's photo worker), one task at a time, and reports back.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "machine/dos_drive.h"

// A picture's files as the drive gets them, by name.
using DriveFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A picture or a folder that could not be read, and why, in one line.
struct Unreadable {
  std::string name;
  std::string reason;
};

class PictureTurns {
 public:
  // kList: list the pictures of a pass (a folder's photos may have changed since the last);
  // kMake: make the files of Wanted(); kNone: nothing until the next turnover.
  enum class Task : uint8_t { kNone, kList, kMake };
  // What the next turnover brings: not made yet (hold), the present picture's files again
  // (they stay on the drive), or new files.
  enum class Turn : uint8_t { kNotReady, kSame, kNew };

  // say names a failure, once for as long as it lasts: again only after the picture (or the
  // folder) was read in between, or with another reason. fallback, when not empty, is shown
  // while none of the pictures can be read.
  explicit PictureTurns(std::function<void(const std::string&)> say, DriveFiles fallback = {});

  // For a front end that has made and shown the first picture itself: the pictures as listed,
  // and which of them shows; the search for the next begins after it.
  void Begin(std::vector<std::string> pictures, size_t present);

  Task Pending() const { return task_; }
  // The picture to make, while Pending() is kMake.
  const std::string& Wanted() const { return list_[at_]; }
  // The answers to the pending task: the pictures of this pass in order, with the folders (or
  // files in them) that could not be read; a picture's files; or why it cannot be read, where
  // an empty reason is a picture gone from its folder since the listing, left out unnamed.
  void Listed(std::vector<std::string> pictures, const std::vector<Unreadable>& unreadable);
  void Made(DriveFiles files);
  void Failed(const std::string& reason);

  // At a turnover: what comes next, with its files when new; then the search for the one after
  // it begins. kNotReady changes nothing and may be asked again.
  Turn Next(DriveFiles& files);
  // Next for the machine's turnover: the new files put on the drive; false while not ready.
  bool GiveNext(DosDrive& drive);

  // The picture shown now: its index in the last listing and its name; none (SIZE_MAX, "")
  // before the first and while the fallback is shown.
  size_t PresentIndex() const { return presentIndex_; }
  const std::string& Present() const { return present_; }
  bool ShowsFallback() const { return showsFallback_; }
  // Whether a search ended with none of the pictures readable.
  bool NoneReadable() const { return noneReadable_; }
  size_t Count() const { return list_.size(); }

 private:
  void StartSearch();
  void Seek();
  void Name(const std::string& key, const std::string& reason);

  std::function<void(const std::string&)> say_;
  DriveFiles fallback_;
  std::vector<std::string> list_;
  Task task_ = Task::kNone;
  // The search for the next picture: list_[at_] is tried; once it has listed the pictures
  // again, it ends after stopAt_, the present one (or the last when it is gone).
  size_t at_ = 0;
  size_t stopAt_ = 0;
  bool listedAgain_ = false;
  bool noneReadable_ = false;
  DriveFiles ready_;
  bool readyFound_ = false;
  std::string present_;
  size_t presentIndex_ = SIZE_MAX;
  bool showsFallback_ = false;
  // The failures named and not yet over, by picture or folder.
  std::map<std::string, std::string> named_;
  std::map<std::string, std::string> listingNamed_;
};
