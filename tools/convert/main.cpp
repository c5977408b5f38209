// korvelin-convert: turns a photo or drawing into the show's KORVELIN.BIN and KORVELIN.PAL.
#include <stdio.h>

#include <string>
#include <vector>

#include "tools/convert/convert.h"
#include "tools/convert/options.h"
#include "tools/convert/output_files.h"
#include "tools/convert/picture.h"
#include "tools/convert/preview.h"
#include "tools/convert/read_picture.h"

namespace {

// Runs the conversion with the cheap checks first, and calls WriteAll only when the bytes of each
// output are ready in memory. PlanOutputs fixes the order that the rest relies on: index 0 is the
// BIN file, 1 the PAL file and 2 the preview, if one was asked for.
constexpr int kExitFailed = 1;
constexpr int kExitBadUse = 2;

int Fail(const std::string& message, int code) {
  fprintf(stderr, "korvelin-convert: %s\n", message.c_str());
  return code;
}

// The files to write, their contents still empty.
std::vector<convert::PlannedFile> PlanOutputs(const convert::Options& options) {
  // Trailing slashes go, so "out//" gives "out/" plus the name; the size check keeps a lone "/"
  // from becoming empty.
  std::string folder = options.outFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::vector<convert::PlannedFile> files;
  for (const char* name : {"KORVELIN.BIN", "KORVELIN.PAL"}) {
    std::string spelling = convert::SpellingInFolder(folder, name);
    files.push_back({folder == "." ? spelling : folder + "/" + spelling, {}});
  }
  if (!options.preview.empty()) files.push_back({options.preview, {}});
  return files;
}

// A preview written over the picture or over one of the show's files would destroy it.
bool PreviewClashes(const std::vector<convert::PlannedFile>& files, const std::string& input) {
  // With two files there is no preview, and files[2] would be out of range.
  if (files.size() < 3) return false;
  const std::string& preview = files[2].path;
  return convert::SameExistingFile(preview, input) ||
         convert::SameDosName(preview, files[0].path) ||
         convert::SameDosName(preview, files[1].path);
}

}  // namespace

int main(int argc, char** argv) {
  convert::Options options;
  std::string error;
  if (!convert::ParseOptions(argc, argv, options, error)) return Fail(error, kExitBadUse);
  if (options.help) {
    fputs(convert::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    printf("korvelin-convert %s\n", KORVELIN_VERSION);
    return 0;
  }
  // The quick checks first: the picture's header, the folder, files in the way.
  if (!convert::ProbePicture(options.input, error)) return Fail(error, kExitFailed);
  if (!convert::CheckFolder(options.outFolder, error)) return Fail(error, kExitFailed);
  std::vector<convert::PlannedFile> files = PlanOutputs(options);
  // Checked whether or not --force is given, so --force cannot override it.
  if (PreviewClashes(files, options.input)) {
    return Fail("the preview " + options.preview + " would replace the picture or a show file",
                kExitBadUse);
  }
  if (!options.force) {
    if (std::string existing = convert::FirstExisting(files); !existing.empty()) {
      return Fail(existing, kExitFailed);
    }
  }
  convert::IndexedScreen screen;
  if (!convert::ConvertFile(options.input, options.fit, options.dither, screen, error)) {
    return Fail(error, kExitFailed);
  }
  files[0].bytes.assign(screen.indices.begin(), screen.indices.end());
  files[1].bytes.assign(screen.palette.begin(), screen.palette.end());
  // The preview is encoded from the same indices and palette as the show's files, so it reflects
  // the fit, dithering and colours they hold.
  if (files.size() > 2 && !convert::EncodePreview(screen, files[2].bytes)) {
    return Fail("cannot encode the preview " + options.preview, kExitFailed);
  }
  if (!convert::WriteAll(files, options.force, error)) return Fail(error, kExitFailed);
  return 0;
}
