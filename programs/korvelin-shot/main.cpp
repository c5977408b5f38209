// korvelin-shot: screenshots of the show from a raw capture.
#include <stdio.h>

#include "command_line/exit_codes.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/program_entry.h"
#include "output/run_stoppable.h"
#include "output/standard_error.h"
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

// The records asked for, read in one pass, so that a capture may come through a pipe; every
// retrace asked for is in the capture, so that a bad request never comes after some pictures
// have been written. Reading may wait without end for a FIFO's writer or a stalled pipe: a stop
// signal ends the program meanwhile, before any picture is open.
bool ReadRecords(const ShotOptions& options, CaptureRecords& read, std::string& error) {
  std::vector<uint64_t> retraces;
  for (const ShotRequest& shot : options.shots) retraces.push_back(shot.retrace);
  bool ok = false;
  stop::RunOrExit([&] { ok = ReadCaptureRecords(options.capture, retraces, read, error); },
                  kExitInterrupted, "korvelin-shot: interrupted; no picture was written");
  if (!ok) return false;
  for (uint64_t retrace : retraces) {
    if (read.records.count(retrace) == 0) {
      error = options.capture + " has retraces 1 to " + std::to_string(read.count) + ", not " +
              std::to_string(retrace);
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
int WriteScreenshots(const ShotOptions& options, const CaptureRecords& read) {
  std::vector<OutputFile> pictures(options.shots.size());
  std::vector<OutputFile*> placing;
  std::string error;
  for (size_t i = 0; i < options.shots.size(); ++i) {
    if (stop::Requested()) return Interrupted();
    const ShotRequest& shot = options.shots[i];
    if (!WriteScreenshot(read.records.at(shot.retrace), options.width, options.height, shot.png,
                         pictures[i], error)) {
      return stop::Requested() ? Interrupted() : Fail(error, kExitOutputFailed);
    }
    placing.push_back(&pictures[i]);
  }
  if (stop::Requested()) return Interrupted();
  if (!output::PlaceTogether(placing, true, error)) {
    // A stop signal while another run was placing pictures in the same folder.
    return stop::Requested() ? Interrupted() : Fail(error, kExitOutputFailed);
  }
  return 0;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  stop::StartProgram();
  output::WriteStandardErrorWithoutBlocking();
  ShotOptions options;
  std::string error;
  if (!ParseShotOptions(argc, argv, options, error)) return Fail(error, kExitBadUse);
  if (options.help) {
    if (output::WriteStandardOutput(ShotUsageText(), error)) return 0;
    // A reader that took nothing until a stop signal came.
    return stop::Requested() ? Interrupted() : Fail(error, kExitOutputFailed);
  }
  if (!CheckNamesApart(options, error)) return Fail(error, kExitBadUse);
  CaptureRecords read;
  if (!ReadRecords(options, read, error)) return Fail(error, kExitOutputFailed);
  return WriteScreenshots(options, read);
}
