// The native program: the show on the emulated PC, headless or in a window.
#include <stdio.h>
#include <stdlib.h>

#include "command_line/exit_codes.h"
#include "frontends/headless/headless.h"
#include "frontends/window/run_window.h"
#include "machine/pc.h"
#include "output/program_entry.h"
#include "output/standard_error.h"
#include "output/standard_output.h"
#include "output/stop_signals.h"
#include "programs/korvelin/options.h"
#include "programs/korvelin/picture_list.h"
#include "programs/korvelin/run_checks.h"
#include "programs/korvelin/saver.h"
#include "programs/korvelin/show_files.h"
#include "record/recorder.h"
#include "session/capture.h"
#include "session/show_session.h"
#include "show/key_checks.h"
#include "show/show.h"

#ifndef KORVELIN_VERSION
#define KORVELIN_VERSION "0"
#endif

namespace {

// An output that could not be opened; waiting for a FIFO's reader, say, when a stop signal came.
int OpenFailed(const std::string& error) {
  if (stop::Requested()) {
    fprintf(stderr, "korvelin: interrupted; no output was kept\n");
    return kExitInterrupted;
  }
  fprintf(stderr, "korvelin: %s\n", error.c_str());
  return kExitOutputFailed;
}

// The capture and the recording asked for; 0, or the exit code when one cannot be opened.
int OpenFrameSinks(const Options& options, FrameSinks& sinks) {
  if (!options.capture.empty()) {
    auto capture = std::make_unique<CaptureWriter>();
    if (!capture->Open(options.capture)) return OpenFailed(capture->Error());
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
    if (recorder == nullptr) return OpenFailed(error);
    sinks.push_back(std::move(recorder));
  }
  return 0;
}

bool AnyToStandardOutput(const FrameSinks& sinks) {
  for (const auto& sink : sinks) {
    if (sink->Output() != nullptr && sink->Output()->StandardOutput()) return true;
  }
  return false;
}

bool Succeeded(int code) {
  return code == kExitDone || code == kExitNoPicture || code == kExitStopped;
}

// The exit code once the show's own text is written: a lost write of it is a failed output,
// unless the run has already failed otherwise. When standard output carries a capture or a
// recording, the text goes to standard error instead, so that the output stays whole.
int WithShowText(int code, const std::string& text, bool toStandardError) {
  std::string error;
  if (toStandardError) {
    fwrite(text.data(), 1, text.size(), stderr);
    return code;
  }
  if (output::WriteStandardOutput(text, error) && output::StandardOutputWritten(error)) {
    return code;
  }
  if (stop::Requested()) {
    // A reader that took nothing until the stop signal came.
    fprintf(stderr, "korvelin: interrupted; no output was kept\n");
    return kExitInterrupted;
  }
  fprintf(stderr, "korvelin: %s\n", error.c_str());
  return Succeeded(code) ? kExitOutputFailed : code;
}

// The last step of a run: its files are placed, all together, only when the run succeeded,
// standard output took everything and no stop signal has come that the front end has not
// already answered; otherwise none is. The exit code says which.
int Conclude(ShowSession& session, int code) {
  // A stop signal that no front end has answered: it came as the run ended, or it ended a wait
  // for a slow reader, which then failed.
  bool interrupted = stop::Take() > 0;
  if (interrupted && code != kExitInterrupted &&
      (session.HasOutputsToPlace() || code == kExitOutputFailed)) {
    session.DropOutputs();
    fprintf(stderr, "korvelin: interrupted; no output was kept\n");
    return kExitInterrupted;
  }
  if (!Succeeded(code) || !session.HasOutputsToPlace()) {
    session.DropOutputs();
    return code;
  }
  std::string error;
  if (!session.PlaceOutputs(error)) {
    // A stop signal while another run was placing files in the same folder.
    bool stopped = stop::Requested();
    fprintf(stderr, "korvelin: %s\n", stopped ? "interrupted; no output was kept" : error.c_str());
    return stopped ? kExitInterrupted : kExitOutputFailed;
  }
  return code;
}

// How the run ended, beyond the show's own words: once, whichever front end ran it.
int Reported(const ShowSession& session, int code) {
  for (const std::string& message : session.Messages()) {
    fprintf(stderr, "korvelin: %s\n", message.c_str());
  }
  return code;
}

// Everything --picture names, and each photo of its folders, for the checks of the outputs.
std::vector<std::string> PicturesRead(const Options& options, const PictureList* list) {
  std::vector<std::string> pictures = options.pictures;
  if (list != nullptr) {
    for (const std::string& picture : list->Pictures()) pictures.push_back(picture);
  }
  return pictures;
}

// Pictures in turn: each one's show ends after its turns, and the next one's files are put on
// the drive for the show's fresh start; until they are made the machine holds, and the front
// end goes on drawing and reading its events.
void ShowInTurn(Pc& pc, PictureList& list, uint64_t turns) {
  pc.SetTurnover(KeyChecksThroughTurns(turns),
                 [&list](DosDrive& drive) { return list.GiveNext(drive); });
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  stop::StartProgram();
  output::WriteStandardErrorWithoutBlocking();
  Options options;
  std::string error;
  int saverCode = 0;
  SaverRun saver = TakeSaverCommandLine(argc, argv, options, saverCode);
  if (saver == SaverRun::kDone) return saverCode;
  if (saver == SaverRun::kNone && !ParseOptions(argc, argv, options, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  if (options.help || options.version) {
    std::string text =
        options.help ? UsageText() : std::string("korvelin ") + KORVELIN_VERSION + "\n";
    return WithShowText(0, text, false);
  }
  if (!TakeScreensaverWindow(getenv("XSCREENSAVER_WINDOW"), options, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  const FrontEndSettings settings = {options.record,   options.scale, options.fullscreen,
                                     options.windowId, options.root,  options.saver};
  // The screensaver's window is watched from here on: its loss ends every later step.
  if (settings.Screensaver() && !OpenScreensaverWindow(settings, error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  // A screensaver started from the daemon's folder, with no pictures chosen, has the sample.
  if (settings.Screensaver() && options.pictures.empty() && !HasShowFiles(".")) {
    options.sample = true;
  }
  ShowFiles files;
  std::unique_ptr<PictureList> pictures;
  if (int failed = ChooseShowFiles(options, files, pictures)) return failed;
  if (!CheckRun(options, files.folder, PicturesRead(options, pictures.get()), error)) {
    fprintf(stderr, "korvelin: %s\n", error.c_str());
    return kExitBadUse;
  }
  FrameSinks sinks;
  if (int failed = OpenFrameSinks(options, sinks)) return failed;
  Pc pc(RunShow, files.folder);
  PutOnDrive(files, pc.drive());
  if (pictures != nullptr) ShowInTurn(pc, *pictures, options.turns);
  // The show's own text on standard output is held until the show ends, then written where no
  // wait for its reader can outlast a stop signal.
  std::string heldText;
  bool outputOnStandardOutput = AnyToStandardOutput(sinks);
  pc.SetConsole([&heldText](ConsoleStream stream, std::string_view text) {
    if (stream == ConsoleStream::kOut) {
      heldText.append(text);
    } else {
      fwrite(text.data(), 1, text.size(), stderr);
    }
  });
  ShowSession session(pc, {options.keyAt, options.maxRetraces}, std::move(sinks));
  if (!options.headless) LeaveOwnConsole();
  auto run = options.headless ? RunHeadless : RunWindow;
  int code = Reported(session, run(session, settings));
  code = WithShowText(code, heldText, outputOnStandardOutput);
  return Conclude(session, code);
}
