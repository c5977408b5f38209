// The show's data files are matched as the emulated DOS finds them: in the folder it opens them
// in, without regard to case.
#include "programs/korvelin/run_checks.h"

#include "output/paths.h"
#include "show/data_files.h"

namespace {

constexpr const char* kDataFiles[] = {kPaletteFile, kPictureFile};

// The stretch cycle only checks for a key and never waits for one, so a headless run with no
// keystroke and no limit would run on for ever.
bool CheckHeadlessEnds(const Options& options, std::string& error) {
  if (!options.headless || !options.keyAt.empty() || options.maxRetraces) return true;
  error = "a headless run needs --key-at N or --max-retraces N to end (see --help)";
  return false;
}

bool CheckOutputsApart(const Options& options, const std::string& dataFolder,
                       const std::vector<std::string>& pictures, std::string& error) {
  if (!options.capture.empty() && !options.record.empty() &&
      output::SameFile(options.capture, options.record)) {
    error = "--capture and --record name the same file, " + options.record;
    return false;
  }
  for (const std::string* out : {&options.capture, &options.record}) {
    if (out->empty()) continue;
    for (const char* name : kDataFiles) {
      std::string data = dataFolder + "/" + name;
      if (output::SameDosName(*out, data) || output::SameFile(*out, data)) {
        error = "the output " + *out + " would replace the show's data file " + name +
                (dataFolder == "." ? "" : " in " + dataFolder);
        return false;
      }
    }
    for (const std::string& picture : pictures) {
      if (output::SameFile(*out, picture)) {
        error = "the output " + *out + " would replace the picture " + picture;
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool CheckRun(const Options& options, const std::string& dataFolder,
              const std::vector<std::string>& pictures, std::string& error) {
  return CheckHeadlessEnds(options, error) &&
         CheckOutputsApart(options, dataFolder, pictures, error);
}
