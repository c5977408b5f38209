// The pictures in turn, and the one background conversion that makes the next one ready.
#include "programs/korvelin/picture_list.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "command_line/exit_codes.h"
#include "output/stop_signals.h"
#include "picture/photo_limits.h"
#include "picture/screen.h"
#include "show/data_files.h"

namespace {

namespace fs = std::filesystem;

// Up to size bytes of a regular file (never a FIFO or a device, which could block); false when
// it cannot be opened as one.
bool ReadStart(const std::string& path, std::vector<uint8_t>& bytes, size_t size) {
  // O_NONBLOCK lets the open of a FIFO return at once even with no writer at its other end. The
  // type is then checked on the open descriptor, so what is checked is what is read.
  int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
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
  // A file shorter than size still counts as read: with size 12 and a file of 5 bytes, got ends at
  // 5, bytes is cut to 5 and the result is true.
  bytes.resize(got);
  return regular;
}

bool IsPhoto(const fs::path& path) {
  std::vector<uint8_t> start;
  return ReadStart(path.string(), start, photo_limits::kSignatureBytes) &&
         photo_limits::FormatOf(start.data(), start.size()) != photo_limits::PhotoFormat::kNone;
}

// A folder's photos by name, hidden files left out.
bool ListFolder(const std::string& folder, std::vector<ListedPicture>& pictures,
                std::vector<std::string>& skipped) {
  std::error_code error;
  std::vector<fs::path> names;
  // With the error_code forms, a folder that fails on opening or half-way ends the loop instead of
  // throwing; the names gathered so far are then dropped.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.filename().string().front() != '.') names.push_back(path);
  }
  if (error) {
    skipped.push_back("cannot read the folder " + folder + ": " + error.message());
    return false;
  }
  // Directory order is unspecified, hence the sort. Names compare as characters, not numbers:
  // 10.png comes before 2.png.
  std::sort(names.begin(), names.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  // Earlier arguments may already have added entries, so only growth from here shows that this
  // folder had a photo.
  size_t before = pictures.size();
  for (const fs::path& path : names) {
    if (IsPhoto(path)) pictures.push_back({path.string(), false});
  }
  if (pictures.size() == before) skipped.push_back("no photos in " + folder);
  return true;
}

// One of the show's files read whole into memory, as long as the show reads it; a short one is
// filled with zeros, as the show's own memory is at its start.
bool ReadShowFile(const std::string& folder, const char* name, size_t size,
                  std::vector<uint8_t>& bytes, std::string& error) {
  std::string path = folder + "/" + name;
  if (!ReadStart(path, bytes, size)) {
    error = "cannot read " + path;
    return false;
  }
  bytes.resize(size, 0);
  return true;
}

}  // namespace

std::vector<ListedPicture> ListPictures(const std::vector<std::string>& arguments,
                                        std::vector<std::string>& skipped) {
  std::vector<ListedPicture> pictures;
  for (const std::string& argument : arguments) {
    std::error_code error;
    // A path that does not exist is no directory either: it is listed like a photo, and whether it
    // can be read comes out only at its conversion.
    if (!fs::is_directory(argument, error)) {
      pictures.push_back({argument, false});
    } else if (HasShowFiles(argument)) {
      pictures.push_back({argument, true});
    } else {
      ListFolder(argument, pictures, skipped);
    }
  }
  return pictures;
}

int MakeShowFiles(const ListedPicture& picture, const Options& options, ShowFiles& files,
                  std::string& error) {
  if (!picture.showFolder) return ConvertPhoto(picture.path, options, files, error);
  bool read =
      ReadShowFile(picture.path, kPaletteFile, picture::kPaletteBytes, files.palette, error) &&
      ReadShowFile(picture.path, kPictureFile, picture::kScreenBytes, files.picture, error);
  return read ? 0 : kExitNoPicture;
}

// What the background conversion hands back, guarded by its mutex.
struct PictureList::Made {
  std::mutex mutex;
  std::condition_variable doneChanged;
  bool done = false;
  size_t index = 0;
  int code = 0;
  std::string error;
  ShowFiles files;
};

// Members are initialised in the order the class declares them, so failed_ and kept_ take their
// size from the filled pictures_ member, which must stay declared ahead of them.
PictureList::PictureList(std::vector<ListedPicture> pictures, const Options& options)
    : pictures_(std::move(pictures)),
      options_(options),
      failed_(pictures_.size(), false),
      kept_(pictures_.size()) {}

PictureList::~PictureList() = default;

// Works on the calling thread. If picture 0 of three fails and 1 succeeds, 0 is marked failed, 1
// becomes the present one and 2 starts in the background. An empty list gives 0 with files
// untouched, so Size() has to be checked before the call.
int PictureList::First(ShowFiles& files) {
  int firstFailure = 0;
  for (size_t i = 0; i < pictures_.size(); ++i) {
    std::string error;
    int code = MakeShowFiles(pictures_[i], options_, files, error);
    if (code == 0) {
      present_ = i;
      Keep(i, files);
      StartMaking(After(i));
      return 0;
    }
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    failed_[i] = true;
    if (firstFailure == 0) firstFailure = code;
  }
  return firstFailure;
}

bool PictureList::Next(ShowFiles& files) {
  while (making_ != nullptr) {
    // This own reference keeps the mutex alive while it is locked, as StartMaking replaces
    // making_.
    std::shared_ptr<Made> made = making_;
    std::unique_lock<std::mutex> lock(made->mutex);
    while (!made->done) {
      // Only the worker thread notifies doneChanged, so the wait also wakes every 20 ms to look
      // for a stop request.
      made->doneChanged.wait_for(lock, std::chrono::milliseconds(20));
      if (stop::Requested()) return false;
    }
    size_t index = made->index;
    if (made->code == 0) {
      files = std::move(made->files);
      present_ = index;
      // The result has been moved out of made, so the copy to keep is taken from files. present_
      // is already updated, as After and StartMaking compare against it.
      Keep(index, files);
      lock.unlock();
      StartMaking(After(index));
      return true;
    }
    fprintf(stderr, "korvelin: %s\n", made->error.c_str());
    // Marked before After runs, so the search passes over it. Once no other picture is left, After
    // gives the present one, StartMaking clears making_ and the loop ends.
    failed_[index] = true;
    lock.unlock();
    StartMaking(After(index));
  }
  return false;
}

size_t PictureList::After(size_t index) const {
  // Walks once around the list, ending at index itself: with three pictures and index 2 it tries
  // 0, 1, then 2. A single picture therefore yields itself, and nothing is converted.
  for (size_t step = 1; step <= pictures_.size(); ++step) {
    size_t next = (index + step) % pictures_.size();
    if (next == present_ || !failed_[next]) return next;
  }
  return present_;
}

void PictureList::Keep(size_t index, const ShowFiles& files) {
  std::error_code error;
  // A show folder is not a regular file either, but it can be read again, so it is excluded.
  // Regular photos are converted anew at each turn rather than held in memory.
  if (kept_[index] == nullptr && !fs::is_regular_file(pictures_[index].path, error) &&
      !pictures_[index].showFolder) {
    kept_[index] = std::make_shared<const ShowFiles>(files);
  }
}

void PictureList::StartMaking(size_t index) {
  if (index == present_) {
    making_ = nullptr;  // no other picture is left: the present one's files stay on the drive
    return;
  }
  auto made = std::make_shared<Made>();
  made->index = index;
  making_ = made;
  if (kept_[index] != nullptr) {
    // A copy, because Next moves the files out of made and kept_ must serve later turns too. No
    // thread has seen this made yet, so done is set without the lock.
    made->files = *kept_[index];
    made->done = true;
    return;
  }
  // Everything is captured by value; capturing this would tie the detached thread to a list that
  // may be destroyed first.
  std::thread([made, picture = pictures_[index], options = options_] {
    ShowFiles files;
    std::string error;
    // Converted before the mutex is taken: holding it meanwhile would block Next at its lock,
    // where it cannot notice a stop request.
    int code = MakeShowFiles(picture, options, files, error);
    std::lock_guard<std::mutex> lock(made->mutex);
    made->code = code;
    made->error = std::move(error);
    made->files = std::move(files);
    made->done = true;
    made->doneChanged.notify_all();
  }).detach();
}
