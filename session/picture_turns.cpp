// The search for the next picture: from the one after the present, to the end of the listing,
// then through a fresh listing up to the present one itself, which is read again last.
#include "session/picture_turns.h"

#include <algorithm>

// With no pictures yet, the search starts past the end of an empty list, so the first pending task
// is a listing.
PictureTurns::PictureTurns(std::function<void(const std::string&)> say, DriveFiles fallback)
    : say_(std::move(say)), fallback_(std::move(fallback)) {
  StartSearch();
}

void PictureTurns::Begin(std::vector<std::string> pictures, size_t present) {
  list_ = std::move(pictures);
  present_ = present < list_.size() ? list_[present] : std::string();
  presentIndex_ = present < list_.size() ? present : SIZE_MAX;
  showsFallback_ = false;
  StartSearch();
}

void PictureTurns::StartSearch() {
  readyFound_ = false;
  noneReadable_ = false;
  listedAgain_ = false;
  // With nothing shown, starting at the size skips the old list and asks for a fresh one at once.
  at_ = presentIndex_ == SIZE_MAX ? list_.size() : presentIndex_ + 1;
  Seek();
}

void PictureTurns::Seek() {
  // stopAt_ is inclusive and counts only after the fresh listing. With four pictures and index 2
  // showing, 3 is tried, then the new list's 0, 1 and 2.
  if (at_ < list_.size() && (!listedAgain_ || at_ <= stopAt_)) {
    task_ = Task::kMake;
  } else if (!listedAgain_) {
    task_ = Task::kList;
  } else {
    task_ = Task::kNone;
    noneReadable_ = true;
  }
}

void PictureTurns::Listed(std::vector<std::string> pictures,
                          const std::vector<Unreadable>& unreadable) {
  list_ = std::move(pictures);
  listedAgain_ = true;
  at_ = 0;
  // Looked up by name, since its index may differ in the new listing.
  auto present = std::find(list_.begin(), list_.end(), present_);
  bool kept = !present_.empty() && present != list_.end();
  presentIndex_ = kept ? static_cast<size_t>(present - list_.begin()) : SIZE_MAX;
  // An empty list wraps this to SIZE_MAX, but Seek compares at_ with the size first and ends the
  // search.
  stopAt_ = kept ? presentIndex_ : list_.size() - 1;
  std::map<std::string, std::string> now;
  for (const Unreadable& failure : unreadable) {
    auto before = listingNamed_.find(failure.name);
    bool named = (before != listingNamed_.end() && before->second == failure.reason) ||
                 now.count(failure.name) > 0;  // a folder given twice
    if (!named) say_(failure.reason);
    now[failure.name] = failure.reason;
  }
  // Replacing the whole map forgets folders missing from this pass's failures, so a later failure
  // is said again.
  listingNamed_ = std::move(now);
  Seek();
}

void PictureTurns::Made(DriveFiles files) {
  if (task_ != Task::kMake) return;
  ready_ = std::move(files);
  readyFound_ = true;
  // Once read, its old failure is forgotten, and the same reason would be said anew.
  named_.erase(list_[at_]);
  task_ = Task::kNone;
}

void PictureTurns::Failed(const std::string& reason) {
  if (task_ != Task::kMake) return;
  if (!reason.empty()) Name(list_[at_], reason);
  ++at_;
  Seek();
}

void PictureTurns::Name(const std::string& key, const std::string& reason) {
  auto before = named_.find(key);
  if (before != named_.end() && before->second == reason) return;
  named_[key] = reason;
  say_(reason);
}

PictureTurns::Turn PictureTurns::Next(DriveFiles& files) {
  if (task_ != Task::kNone) return Turn::kNotReady;
  Turn turn = Turn::kSame;
  if (readyFound_) {
    files = std::move(ready_);
    present_ = list_[at_];
    presentIndex_ = at_;
    showsFallback_ = false;
    turn = Turn::kNew;
  } else if (!fallback_.empty() && !showsFallback_) {
    // Copied, not moved, because the fallback may be needed again after a readable picture.
    files = fallback_;
    present_.clear();
    presentIndex_ = SIZE_MAX;
    showsFallback_ = true;
    turn = Turn::kNew;
  }
  // Must follow the updates above: the new search starts from presentIndex_. After the fallback
  // that means a fresh listing.
  StartSearch();
  return turn;
}

bool PictureTurns::GiveNext(DosDrive& drive) {
  DriveFiles files;
  if (Next(files) == Turn::kNotReady) return false;
  // On kSame files is empty, so nothing is added and the turnover still goes ahead.
  for (auto& [name, bytes] : files) drive.AddFile(std::move(name), std::move(bytes));
  return true;
}
