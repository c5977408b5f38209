// The native program: the show on the emulated PC, headless or in a window.
#include <stdio.h>

#include "command_line/exit_codes.h"
#include "platform/host/headless/headless.h"
#include "platform/host/machine/pc.h"
#include "platform/host/options.h"
#include "platform/host/output/standard_output.h"
#include "platform/host/record/recorder.h"
#include "platform/host/run_checks.h"
#include "platform/host/session/capture.h"
#include "platform/host/session/show_session.h"
#include "platform/host/show_files.h"
#include "platform/host/window/run_window.h"
#include "show/show.h"

#ifndef KORVELIN_VERSION
#define KORVELIN_VERSION "0"
#endif

namespace {

// The capture and the recording asked for; 0, or the exit code when one cannot be opened.
int OpenFrameSinks(const Options& options, FrameSinks& sinks) {
  if (!options.capture.empty()) {
    auto capture = std::make_unique<CaptureWriter>();
    if (!capture->Open(options.capture)) {
      fprintf(stderr, "korvelin: %s\n", capture->Error().c_str());
      return kExitOutputFailed;
    }
    sinks.push_back(std::move(capture));
  }
  if (!options.record.empty()) {
    if (!IsRecordingName(options.record)) {
      fprintf(stderr, "korvelin: cannot record %s: the name must end in %s\n",
              options.record.c_str(), RecordingNames());
      return kExitBadUse;
    }
    std::string error;
    std::unique_ptr<FrameSink> recorder = OpenRecorder(options.record, error);
    if (recorder == nullptr) {
      fprintf(stderr, "korvelin: %s\n", error.c_str());
      return kExitOutputFailed;
    }
    sinks.push_back(std::move(recorder));
  }
  return 0;
}

// The exit code once standard output is flushed: a lost write of the usage or the closing text
// is a failed output, unless the run has already failed otherwise.
int WithStandardOutput(int code) {
  std::string error;
  if (output::StandardOutputWritten(error)) return code;
  fprintf(stderr, "korvelin: %s\n", error.c_str());
  bool noOtherFailure = code == kExitDone || code == kExitNoPicture || code == kExitStopped;
  return noOtherFailure ? kExitOutputFailed : code;
}

// How the run ended, beyond the show's own words: once, whichever front end ran it.
int Reported(const ShowSession& session, int code) {
  for (const std::string& message : session.Messages()) {
    fprintf(stderr, "korvelin: %s\n", message.c_str());
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  if (options.help) {
    fputs(UsageText(), stdout);
    return WithStandardOutput(0);
  }
  if (options.version) {
    printf("korvelin %s\n", KORVELIN_VERSION);
    return WithStandardOutput(0);
  }
  ShowFiles files;
  if (int failed = ChooseShowFiles(options, files)) return failed;
  if (!CheckRun(options, files.folder, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  FrameSinks sinks;
  if (int failed = OpenFrameSinks(options, sinks)) return failed;
  Pc pc(RunShow, files.folder);
  PutOnDrive(files, pc.drive());
  ShowSession session(pc, {options.keyAt, options.maxRetraces}, std::move(sinks));
  const Settings settings = {options.record, options.scale, options.fullscreen};
  auto run = options.headless ? RunHeadless : RunWindow;
  return WithStandardOutput(Reported(session, run(session, settings)));
}
