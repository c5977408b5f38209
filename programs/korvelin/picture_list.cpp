// The pictures in turn: the listing of the arguments, the making of one picture's files, and the
// one thread that does what the rule asks for, one task at a time.
#include "programs/korvelin/picture_list.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "command_line/exit_codes.h"
#include "output/files.h"
#include "picture/photo_limits.h"
#include "picture/screen.h"
#include "programs/korvelin/show_files.h"
#include "show/data_files.h"

namespace {

namespace fs = std::filesystem;

enum class Start : uint8_t { kRead, kNotRegular, kCannotOpen };

// Up to size bytes of a regular file (never a FIFO or a device, which could block); why it
// cannot be opened in error.
Start ReadStart(const std::string& path, std::vector<uint8_t>& bytes, size_t size,
                std::string& error) {
  bytes.clear();
  int descriptor = output::OpenToRead(path, true);
  if (descriptor < 0) {
    error = "cannot read " + path + ": " + strerror(errno);
    return Start::kCannotOpen;
  }
  struct stat info;
  bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  bytes.assign(size, 0);
  size_t got = 0;
  while (regular && got < size) {
    ssize_t n = read(descriptor, bytes.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(descriptor);
  bytes.resize(got);
  if (!regular) error = "cannot read " + path + ": not a regular file";
  return regular ? Start::kRead : Start::kNotRegular;
}

// A folder's photos by name, hidden files and what is no photo left out; a file that cannot be
// opened is named.
void ListFolder(const std::string& folder, Listing& listing) {
  std::error_code error;
  std::vector<fs::path> names;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.filename().string().front() != '.') names.push_back(path);
  }
  if (error) {
    listing.unreadable.push_back(
        {folder, "cannot read the folder " + folder + ": " + error.message()});
    return;
  }
  std::sort(names.begin(), names.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  size_t before = listing.pictures.size();
  for (const fs::path& path : names) {
    std::vector<uint8_t> start;
    std::string why;
    Start read = ReadStart(path.string(), start, photo_limits::kSignatureBytes, why);
    if (read == Start::kCannotOpen) listing.unreadable.push_back({path.string(), why});
    if (read != Start::kRead) continue;
    if (photo_limits::FormatOf(start.data(), start.size()) == photo_limits::PhotoFormat::kNone)
      continue;
    listing.pictures.push_back(path.string());
    listing.fromFolders.push_back(path.string());
  }
  if (listing.pictures.size() == before) {
    listing.unreadable.push_back({folder, "no photos in " + folder});
  }
}

// One of the show's files read whole into memory, as long as the show reads it, found as the
// drive finds it; a short one is filled with zeros, as the show's own memory is at its start.
bool ReadShowFile(const std::string& folder, const char* name, size_t size, DriveFiles& files,
                  std::string& error) {
  std::vector<uint8_t> bytes;
  if (ReadStart(DosDrive::FindIn(folder, name), bytes, size, error) != Start::kRead) return false;
  bytes.resize(size, 0);
  files.emplace_back(name, std::move(bytes));
  return true;
}

}  // namespace

Listing ListPictures(const std::vector<std::string>& arguments) {
  Listing listing;
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (!fs::is_directory(argument, error) || HasShowFiles(argument)) {
      listing.pictures.push_back(argument);
    } else {
      ListFolder(argument, listing);
    }
  }
  return listing;
}

int MakeShowFiles(const std::string& picture, const Options& options, DriveFiles& files,
                  std::string& error) {
  files.clear();
  std::error_code isFolder;
  if (fs::is_directory(picture, isFolder)) {
    bool read = ReadShowFile(picture, kPaletteFile, picture::kPaletteBytes, files, error) &&
                ReadShowFile(picture, kPictureFile, picture::kScreenBytes, files, error);
    return read ? 0 : kExitNoPicture;
  }
  return ConvertPhoto(picture, options, files, error);
}

// What the list and its thread share, guarded by mutex.
struct PictureList::Shared {
  Shared(const Options& o, Listing first, DriveFiles fallback)
      : turns([](const std::string& text) { fprintf(stderr, "korvelin: %s\n", text.c_str()); },
              std::move(fallback)),
        options(o),
        firstListing(std::move(first)) {}

  // The thread: each task the rule asks for, done without the lock.
  void Work();
  void List(std::unique_lock<std::mutex>& lock);
  void Make(std::unique_lock<std::mutex>& lock);

  std::mutex mutex;
  std::condition_variable changed;
  PictureTurns turns;
  const Options options;
  std::optional<Listing> firstListing;  // the answer to the first listing, made at the start
  std::set<std::string> fromFolders;
  // The files of each picture that is no regular file (a FIFO, /dev/stdin): it can be read only
  // once, so its files are kept from its first turn.
  std::map<std::string, DriveFiles> kept;
  int firstFailure = 0;
  bool quit = false;
};

void PictureList::Shared::Work() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return quit || turns.Pending() != PictureTurns::Task::kNone; });
    if (quit) return;
    if (turns.Pending() == PictureTurns::Task::kList) {
      List(lock);
    } else {
      Make(lock);
    }
    changed.notify_all();
  }
}

void PictureList::Shared::List(std::unique_lock<std::mutex>& lock) {
  Listing listing;
  if (firstListing) {
    listing = std::move(*firstListing);
    firstListing.reset();
  } else {
    lock.unlock();
    listing = ListPictures(options.pictures);
    lock.lock();
  }
  fromFolders = std::set<std::string>(listing.fromFolders.begin(), listing.fromFolders.end());
  turns.Listed(std::move(listing.pictures), listing.unreadable);
}

void PictureList::Shared::Make(std::unique_lock<std::mutex>& lock) {
  std::string picture = turns.Wanted();
  auto found = kept.find(picture);
  if (found != kept.end()) return turns.Made(found->second);
  bool inFolder = fromFolders.count(picture) > 0;
  lock.unlock();
  DriveFiles files;
  std::string error;
  std::error_code exists;
  int code = inFolder && !fs::exists(picture, exists)
                 ? kExitNoPicture  // gone from its folder since the listing: no word
                 : MakeShowFiles(picture, options, files, error);
  std::error_code regular;
  bool once =
      code == 0 && !fs::is_regular_file(picture, regular) && !fs::is_directory(picture, regular);
  lock.lock();
  if (code != 0) {
    if (firstFailure == 0) firstFailure = code;
    return turns.Failed(error);
  }
  if (once) kept[picture] = files;
  turns.Made(std::move(files));
}

PictureList::PictureList(const Options& options, Listing first, DriveFiles fallback)
    : shared_(std::make_shared<Shared>(options, first, std::move(fallback))),
      pictures_(std::move(first.pictures)) {
  std::thread([shared = shared_] { shared->Work(); }).detach();
}

PictureList::~PictureList() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->quit = true;
  shared_->changed.notify_all();
}

int PictureList::First(DriveFiles& files) {
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->changed.wait(lock,
                        [this] { return shared_->turns.Pending() == PictureTurns::Task::kNone; });
  PictureTurns::Turn turn = shared_->turns.Next(files);
  shared_->changed.notify_all();
  if (turn == PictureTurns::Turn::kNew) return 0;
  return shared_->firstFailure != 0 ? shared_->firstFailure : kExitNoPicture;
}

bool PictureList::GiveNext(DosDrive& drive) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  bool given = shared_->turns.GiveNext(drive);
  if (given) shared_->changed.notify_all();
  return given;
}
