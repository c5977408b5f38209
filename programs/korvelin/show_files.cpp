// Choosing the show's two files: a folder, the sample picture beside the program, or a photo.
#include "programs/korvelin/show_files.h"

#include <stdio.h>

#include <filesystem>
#include <system_error>

#include "command_line/exit_codes.h"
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

// "no KORVELIN.BIN", "no KORVELIN.PAL and no KORVELIN.BIN"
std::string MissingFiles(const fs::path& folder) {
  std::error_code error;
  std::string missing;
  for (const char* name : {kPaletteFile, kPictureFile}) {
    if (fs::is_regular_file(folder / name, error)) continue;
    missing += (missing.empty() ? "no " : " and no ") + std::string(name);
  }
  return missing;
}

// The first folder beside the program that has both files; false with the folders looked in.
bool FindSample(std::string& folder, std::string& lookedIn) {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    lookedIn = "the program's own folder, which cannot be found";
    return false;
  }
  for (const char* relative : {KORVELIN_INSTALLED_SAMPLE, KORVELIN_BUILD_SAMPLE}) {
    fs::path candidate = (program.parent_path() / relative).lexically_normal();
    if (HasShowFiles(candidate.string())) {
      folder = candidate.string();
      return true;
    }
    lookedIn += (lookedIn.empty() ? "" : " and ") + candidate.string();
  }
  return false;
}

int Fail(const std::string& message, int code) {
  fprintf(stderr, "korvelin: %s\n", message.c_str());
  return code;
}

bool AnyPhoto(const std::vector<ListedPicture>& pictures) {
  for (const ListedPicture& picture : pictures) {
    if (!picture.showFolder) return true;
  }
  return false;
}

// One --picture as it has always been: a folder the show opens its files in, or a photo, whose
// failure stops the program. A folder with neither the show's files nor a photo says so.
int ChooseOne(const Options& options, const std::vector<ListedPicture>& listed, ShowFiles& files) {
  if (listed.empty()) {
    return Fail("--picture " + options.pictures[0] + ": no picture in it (" +
                    MissingFiles(options.pictures[0]) + ", and no photo)",
                kExitNoPicture);
  }
  if (listed[0].showFolder) {
    files.folder = options.pictures[0];
    return 0;
  }
  std::string reason;
  if (int failed = ConvertPhoto(listed[0].path, options, files, reason))
    return Fail(reason, failed);
  return 0;
}

}  // namespace

bool HasShowFiles(const std::string& folder) {
  std::error_code error;
  return fs::is_regular_file(fs::path(folder) / kPaletteFile, error) &&
         fs::is_regular_file(fs::path(folder) / kPictureFile, error);
}

int ChooseShowFiles(const Options& options, ShowFiles& files, std::unique_ptr<PictureList>& list) {
  if (options.sample && !options.pictures.empty()) {
    return Fail("--sample and --picture: one picture at a time", kExitBadUse);
  }
  std::vector<std::string> skipped;
  // Listing a folder's photos reads the start of each file, which may be a FIFO.
  std::vector<ListedPicture> listed;
  stop::RunOrExit([&] { listed = ListPictures(options.pictures, skipped); }, kExitInterrupted,
                  kInterrupted);
  if (!AnyPhoto(listed) && (options.fit || options.dither)) {
    return Fail("--fit and --dither are for a photo given with --picture", kExitBadUse);
  }
  if (options.sample) {
    std::string lookedIn;
    if (!FindSample(files.folder, lookedIn)) {
      return Fail("no sample picture: looked in " + lookedIn, kExitNoPicture);
    }
  }
  if (options.pictures.empty()) return 0;
  // Reading a photo may wait for a FIFO's writer or a slow pipe, and decoding a large one may
  // take seconds: a stop signal ends the program meanwhile, before any output is open.
  int failed = 0;
  if (options.pictures.size() == 1 && listed.size() <= 1) {
    stop::RunOrExit([&] { failed = ChooseOne(options, listed, files); }, kExitInterrupted,
                    kInterrupted);
    return failed;
  }
  for (const std::string& message : skipped) fprintf(stderr, "korvelin: %s\n", message.c_str());
  list = std::make_unique<PictureList>(std::move(listed), options);
  stop::RunOrExit([&] { failed = list->Size() == 0 ? kExitNoPicture : list->First(files); },
                  kExitInterrupted, kInterrupted);
  if (failed != 0 && list->Size() != 1) Fail("none of the pictures can be read", failed);
  return failed;
}

void PutOnDrive(const ShowFiles& files, DosDrive& drive) {
  if (files.palette.empty() && files.picture.empty()) return;
  drive.AddFile(kPaletteFile, files.palette);
  drive.AddFile(kPictureFile, files.picture);
}
