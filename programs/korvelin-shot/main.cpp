// korvelin-shot: screenshots of the show from a raw capture.
#include <stdio.h>

#include "command_line/exit_codes.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/standard_output.h"
#include "output/stop_signals.h"
#include "programs/korvelin-shot/screenshot.h"
#include "programs/korvelin-shot/shot_options.h"

namespace {

int Fail(const std::string& message, int code) {
  fprintf(stderr, "korvelin-shot: %s\n", message.c_str());
  return code;
}

// No picture may be written over the capture or over another picture of the same run.
bool CheckNamesApart(const ShotOptions& options, std::string& error) {
  for (size_t i = 0; i < options.shots.size(); ++i) {
    const std::string& png = options.shots[i].png;
    if (output::SameFile(png, options.capture)) {
      error = png + " is the capture itself";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (output::SameFile(png, options.shots[j].png)) {
        error = png + " is named twice";
        return false;
      }
    }
  }
  return true;
}

// Every retrace asked for is in the capture, so that a bad request never comes after some
// pictures have been written.
bool CheckRetraces(const ShotOptions& options, std::string& error) {
  uint64_t records = 0;
  if (!CountCaptureRecords(options.capture, records, error)) return false;
  for (const ShotRequest& shot : options.shots) {
    if (shot.retrace > records) {
      error = options.capture + " has retraces 1 to " + std::to_string(records) + ", not " +
              std::to_string(shot.retrace);
      return false;
    }
  }
  return true;
}

int Interrupted() {
  fprintf(stderr, "korvelin-shot: interrupted; no picture was written\n");
  return kExitInterrupted;
}

// Every picture under its temporary name first, then all placed together; a stop signal is
// answered between pictures and in any wait for a slow reader.
int WriteScreenshots(const ShotOptions& options) {
  std::vector<OutputFile> pictures(options.shots.size());
  std::vector<OutputFile*> placing;
  std::string error;
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (stop::Requested()) return Interrupted();
    const ShotRequest& shot = options.shots[i];
    if (!WriteScreenshot(options.capture, shot.retrace, options.width, options.height, shot.png,
                         pictures[i], error)) {
      return stop::Requested() ? Interrupted() : Fail(error, kExitOutputFailed);
    }
    placing.push_back(&pictures[i]);
  }
  if (stop::Requested()) return Interrupted();
  if (!output::PlaceTogether(placing, true, error)) return Fail(error, kExitOutputFailed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  stop::StartProgram();
  ShotOptions options;
  std::string error;
  if (!ParseShotOptions(argc, argv, options, error)) return Fail(error, kExitBadUse);
  if (options.help) {
    fputs(ShotUsageText(), stdout);
    return output::StandardOutputWritten(error) ? 0 : Fail(error, kExitOutputFailed);
  }
  if (!CheckNamesApart(options, error)) return Fail(error, kExitBadUse);
  if (!CheckRetraces(options, error)) return Fail(error, kExitOutputFailed);
  return WriteScreenshots(options);
}
