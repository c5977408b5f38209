// korvelin-convert: turns a photo or drawing into the show's KORVELIN.BIN and KORVELIN.PAL.
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "codecs/convert.h"
#include "codecs/read_picture.h"
#include "command_line/exit_codes.h"
#include "output/paths.h"
#include "output/program_entry.h"
#include "output/run_stoppable.h"
#include "output/standard_error.h"
#include "output/standard_output.h"
#include "output/stop_signals.h"
#include "picture/picture.h"
#include "programs/korvelin-convert/options.h"
#include "programs/korvelin-convert/output_files.h"
#include "programs/korvelin-convert/preview.h"
#include "show/data_files.h"

namespace {

int Fail(const std::string& message, int code) {
  fprintf(stderr, "korvelin-convert: %s\n", message.c_str());
  return code;
}

// The files to write, their contents still empty.
struct Outputs {
  convert::PlannedFile picture, palette, preview;  // preview.path empty: none

  // In the order they are placed: a preview in another folder can fail for reasons that the
  // show's two files, side by side, share; it goes first so that they are never split by it.
  std::vector<convert::PlannedFile> InPlacingOrder() const {
    std::vector<convert::PlannedFile> files;
    if (!preview.path.empty()) files.push_back(preview);
    files.push_back(picture);
    files.push_back(palette);
    return files;
  }
};

Outputs PlanOutputs(const convert::Options& options) {
  std::string folder = options.outFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  auto inFolder = [&](const char* name) {
    std::string spelling = convert::SpellingInFolder(folder, name);
    return folder == "." ? spelling : folder + "/" + spelling;
  };
  Outputs outputs;
  outputs.picture.path = inFolder(kPictureFile);
  outputs.palette.path = inFolder(kPaletteFile);
  outputs.preview.path = options.preview;
  return outputs;
}

// A preview written over the picture or over one of the show's files, even through a link to one
// not yet there, would destroy it.
bool PreviewClashes(const Outputs& outputs, const std::string& input) {
  const std::string& preview = outputs.preview.path;
  if (preview.empty()) return false;
  const std::string reached = output::FollowLinks(preview);
  for (const std::string* path : {&preview, &reached}) {
    if (output::SameFile(*path, input) || output::SameDosName(*path, outputs.picture.path) ||
        output::SameDosName(*path, outputs.palette.path) ||
        output::SameFile(*path, outputs.picture.path) ||
        output::SameFile(*path, outputs.palette.path)) {
      return true;
    }
  }
  return false;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

constexpr char kInterrupted[] = "korvelin-convert: interrupted; nothing was written";

// A stop signal is answered between the steps of a conversion, and during its reading and
// decoding, which may take long.
bool Interrupted() {
  if (!stop::Requested()) return false;
  fprintf(stderr, "%s\n", kInterrupted);
  return true;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  // Before libimagequant starts its threads, which inherit the blocked stop signals.
  stop::StartProgram();
  output::WriteStandardErrorWithoutBlocking();
  convert::Options options;
  std::string error;
  if (!convert::ParseOptions(argc, argv, options, error)) return Fail(error, kExitBadUse);
  if (options.help || options.version) {
    std::string text = options.help ? convert::UsageText()
                                    : std::string("korvelin-convert ") + KORVELIN_VERSION + "\n";
    if (output::WriteStandardOutput(text, error)) return 0;
    // A reader that took nothing until a stop signal came.
    return Interrupted() ? kExitInterrupted : Fail(error, kExitConvertFailed);
  }
  // The quick checks first: the picture's header, the folder, files in the way. The picture is
  // read once, here, so that a pipe or a FIFO serves as well as a file; reading it may wait for
  // a FIFO's writer or a slow pipe, which a stop signal ends.
  picture::LoadedPicture input;
  bool loaded = false;
  stop::RunOrExit([&] { loaded = picture::LoadPicture(options.input, input, error); },
                  kExitInterrupted, kInterrupted);
  if (!loaded) return Fail(error, kExitConvertFailed);
  if (!convert::CheckFolder(options.outFolder, error)) return Fail(error, kExitConvertFailed);
  Outputs outputs = PlanOutputs(options);
  if (!options.preview.empty() && IsFolder(options.preview)) {
    return Fail("--preview " + options.preview + " is a folder; give the name of a PNG file",
                kExitBadUse);
  }
  if (PreviewClashes(outputs, options.input)) {
    return Fail("the preview " + options.preview + " would replace the picture or a show file",
                kExitBadUse);
  }
  if (!options.force) {
    if (std::string existing = convert::FirstExisting(outputs.InPlacingOrder());
        !existing.empty()) {
      return Fail(existing, kExitConvertFailed);
    }
  }
  if (Interrupted()) return kExitInterrupted;
  picture::IndexedScreen screen;
  // Decoding a large photo may take seconds; a stop signal ends it.
  bool converted = false;
  stop::RunOrExit(
      [&] {
        converted = picture::ConvertLoaded(input, options.fit, options.dither, screen, error);
      },
      kExitInterrupted, kInterrupted);
  if (!converted) return Interrupted() ? kExitInterrupted : Fail(error, kExitConvertFailed);
  if (Interrupted()) return kExitInterrupted;
  outputs.picture.bytes.assign(screen.indices.begin(), screen.indices.end());
  outputs.palette.bytes.assign(screen.palette.begin(), screen.palette.end());
  if (!options.preview.empty() && !convert::EncodePreview(screen, outputs.preview.bytes)) {
    return Fail("cannot encode the preview " + options.preview, kExitConvertFailed);
  }
  if (!convert::WriteAll(outputs.InPlacingOrder(), options.force, error)) {
    // Nothing was placed, whatever the reason; a stop signal's is the one to give.
    return Interrupted() ? kExitInterrupted : Fail(error, kExitConvertFailed);
  }
  return 0;
}
