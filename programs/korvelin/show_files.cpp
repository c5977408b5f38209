// Choosing the show's two files: a folder, the sample picture beside the program, or a photo.
#include "programs/korvelin/show_files.h"

#include <stdio.h>

#include <filesystem>
#include <system_error>

#include "command_line/exit_codes.h"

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

bool HasShowFiles(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "KORVELIN.PAL", error) &&
         fs::is_regular_file(folder / "KORVELIN.BIN", error);
}

// "no KORVELIN.BIN", "no KORVELIN.PAL and no KORVELIN.BIN"
std::string MissingFiles(const fs::path& folder) {
  std::error_code error;
  std::string missing;
  for (const char* name : {"KORVELIN.PAL", "KORVELIN.BIN"}) {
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
    if (HasShowFiles(candidate)) {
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

}  // namespace

int ChooseShowFiles(const Options& options, ShowFiles& files) {
  if (options.sample && !options.picture.empty()) {
    return Fail("--sample and --picture: one picture at a time", kExitBadUse);
  }
  std::error_code error;
  bool folder = !options.picture.empty() && fs::is_directory(options.picture, error);
  bool photo = !options.picture.empty() && !folder;
  if (!photo && (options.fit || options.dither)) {
    return Fail("--fit and --dither are for a photo given with --picture", kExitBadUse);
  }
  if (options.sample) {
    std::string lookedIn;
    if (!FindSample(files.folder, lookedIn)) {
      return Fail("no sample picture: looked in " + lookedIn, kExitNoPicture);
    }
  }
  if (folder && !HasShowFiles(options.picture)) {
    return Fail("--picture " + options.picture + ": no picture in it (" +
                    MissingFiles(options.picture) + ")",
                kExitNoPicture);
  }
  if (folder) files.folder = options.picture;
  if (!photo) return 0;
  std::string reason;
  if (int failed = ConvertPhoto(options, files, reason)) return Fail(reason, failed);
  return 0;
}

void PutOnDrive(const ShowFiles& files, DosDrive& drive) {
  if (files.palette.empty() && files.picture.empty()) return;
  drive.AddFile("KORVELIN.PAL", files.palette);
  drive.AddFile("KORVELIN.BIN", files.picture);
}
