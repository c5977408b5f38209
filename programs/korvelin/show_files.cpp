// Choosing the show's two files: a folder, the sample picture beside the program, or a photo.
#include "programs/korvelin/show_files.h"

#include <stdio.h>

#include <filesystem>
#include <system_error>

#include "command_line/exit_codes.h"
#include "output/files.h"
#include "output/run_stoppable.h"
#include "programs/korvelin/picture_list.h"
#include "show/data_files.h"

// The sample picture's folders relative to the program's own: where an install puts it, then
// where the build writes it. The build system gives both.
#ifndef KORVELIN_INSTALLED_SAMPLE
#define KORVELIN_INSTALLED_SAMPLE "../share/korvelin"
#endif
#ifndef KORVELIN_BUILD_SAMPLE
#define KORVELIN_BUILD_SAMPLE "show"
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kInterrupted[] = "korvelin: interrupted; no output was kept";

bool IsShowFile(const std::string& folder, const char* name) {
  std::error_code error;
  return fs::is_regular_file(DosDrive::FindIn(folder, name), error);
}

// "no KORVELIN.BIN", "no KORVELIN.PAL and no KORVELIN.BIN"
std::string MissingFiles(const std::string& folder) {
  std::string missing;
  for (const char* name : {kPaletteFile, kPictureFile}) {
    if (IsShowFile(folder, name)) continue;
    missing += (missing.empty() ? "no " : " and no ") + std::string(name);
  }
  return missing;
}

// The first folder beside the program that has both files; false with the folders looked in.
bool FindSample(std::string& folder, std::string& lookedIn) {
  std::string file = output::ProgramFile();
  if (file.empty()) {
    lookedIn = "the program's own folder, which cannot be found";
    return false;
  }
  // UTF-8 both ways, whatever the system's own narrow names are.
  fs::path program(std::u8string(file.begin(), file.end()));
  for (const char* relative : {KORVELIN_INSTALLED_SAMPLE, KORVELIN_BUILD_SAMPLE}) {
    std::u8string name = (program.parent_path() / relative).lexically_normal().u8string();
    std::string candidate(name.begin(), name.end());
    if (HasShowFiles(candidate)) {
      folder = candidate;
      return true;
    }
    lookedIn += (lookedIn.empty() ? "" : " and ") + candidate;
  }
  return false;
}

int Fail(const std::string& message, int code) {
  fprintf(stderr, "korvelin: %s\n", message.c_str());
  return code;
}

bool AnyPhoto(const std::vector<std::string>& pictures) {
  std::error_code error;
  for (const std::string& picture : pictures) {
    if (!fs::is_directory(picture, error)) return true;
  }
  return false;
}

// One --picture as it has always been: a folder the show opens its files in, or a photo, whose
// failure stops the program. A folder with neither the show's files nor a photo says why.
int ChooseOne(const Options& options, const Listing& listing, ShowFiles& files) {
  const std::string& argument = options.pictures[0];
  if (listing.pictures.empty()) {
    const Unreadable* folder = nullptr;
    for (const Unreadable& failure : listing.unreadable) {
      if (failure.name != argument) {
        Fail(failure.reason, 0);
      } else if (failure.reason.rfind("no photos in ", 0) != 0) {
        folder = &failure;  // the folder itself cannot be read
      }
    }
    if (folder != nullptr) return Fail(folder->reason, kExitNoPicture);
    return Fail("--picture " + argument + ": no picture in it (" + MissingFiles(argument) +
                    ", and no photo)",
                kExitNoPicture);
  }
  std::error_code error;
  if (fs::is_directory(argument, error)) {
    files.folder = argument;
    return 0;
  }
  std::string reason;
  if (int failed = ConvertPhoto(argument, options, files.memory, reason)) {
    return Fail(reason, failed);
  }
  return 0;
}

}  // namespace

bool HasShowFiles(const std::string& folder) {
  return IsShowFile(folder, kPaletteFile) && IsShowFile(folder, kPictureFile);
}

int ChooseShowFiles(const Options& options, ShowFiles& files, std::unique_ptr<PictureList>& list) {
  if (options.sample && !options.pictures.empty()) {
    return Fail("--sample and --picture: one picture at a time", kExitBadUse);
  }
  // A screensaver's stop ends it at any moment with exit code 0 and no word: it has no outputs.
  bool screensaver = options.root || options.windowId != 0;
  int stopCode = screensaver ? kExitDone : kExitInterrupted;
  std::string stopWord = screensaver ? "" : kInterrupted;
  // Listing a folder's photos reads the start of each file, which may be slow on a network.
  Listing listing;
  stop::RunOrExit([&] { listing = ListPictures(options.pictures); }, stopCode, stopWord);
  if (!AnyPhoto(listing.pictures) && (options.fit || options.dither)) {
    return Fail("--fit and --dither are for a photo given with --picture", kExitBadUse);
  }
  std::string sample;
  if (options.sample || (screensaver && !options.pictures.empty())) {
    std::string lookedIn;
    if (!FindSample(sample, lookedIn) && options.sample) {
      return Fail("no sample picture: looked in " + lookedIn, kExitNoPicture);
    }
    if (options.sample) files.folder = sample;
  }
  if (options.pictures.empty()) return 0;
  // Reading a photo may wait for a FIFO's writer or a slow pipe, and decoding a large one may
  // take seconds: a stop signal ends the program meanwhile, before any output is open.
  int failed = 0;
  bool inTurn = screensaver || options.pictures.size() > 1 || !listing.fromFolders.empty();
  if (!inTurn) {
    stop::RunOrExit([&] { failed = ChooseOne(options, listing, files); }, stopCode, stopWord);
    return failed;
  }
  // The screensaver shows the sample while none of its pictures can be read.
  DriveFiles fallback;
  std::string ignored;
  if (!sample.empty()) MakeShowFiles(sample, options, fallback, ignored);
  size_t arguments = listing.pictures.size();
  list = std::make_unique<PictureList>(options, std::move(listing), std::move(fallback));
  stop::RunOrExit([&] { failed = list->First(files.memory); }, stopCode, stopWord);
  if (failed != 0 && arguments != 1) Fail("none of the pictures can be read", failed);
  return failed;
}

void PutOnDrive(const ShowFiles& files, DosDrive& drive) {
  for (const auto& [name, bytes] : files.memory) drive.AddFile(name, bytes);
}
