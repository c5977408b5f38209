// The headless loop: step the machine, hand each retrace to the sinks, script the keyboard.
#include "platform/host/headless.h"

#include <stdio.h>

#include "platform/host/key_schedule.h"
#include "platform/host/record/progress_line.h"
#include "platform/host/stop_signals.h"

namespace {

// 128 plus 2, the status a shell gives for a program ended by SIGINT; used here whichever stop
// signal arrived.
constexpr int kExitInterrupted = 130;

// Returns code unchanged, so that a caller can report and leave the loop in one statement.
int Fail(ProgressLine& progress, const char* what, const std::string& detail, int code) {
  progress.Clear();
  fprintf(stderr, "korvelin: %s%s\n", what, detail.c_str());
  return code;
}

bool FinishAll(ProgressLine& progress, FrameSinks& sinks) {
  progress.Clear();
  return FinishFrameSinks(sinks);
}

// The show's own output starts on a line of its own, not after the progress line.
void ClearBeforeConsole(Pc& pc, ProgressLine& progress) {
  pc.SetConsole([&progress](ConsoleStream stream, std::string_view text) {
    progress.Clear();
    FILE* file = stream == ConsoleStream::kOut ? stdout : stderr;
    fwrite(text.data(), 1, text.size(), file);
    // Standard output may be buffered while standard error is not; flushing keeps this text ahead
    // of the next progress line.
    fflush(file);
  });
}

}  // namespace

int RunHeadless(Pc& pc, const Options& options, std::vector<std::unique_ptr<FrameSink>>& sinks) {
  // A recording can take minutes; a terminal shows how far it has got.
  ProgressLine progress(options.record,
                        options.record.empty() ? nullptr : ProgressLine::TerminalOrNull(stderr));
  if (!options.record.empty()) ClearBeforeConsole(pc, progress);
  if (!sinks.empty()) CatchStopSignals();
  KeySchedule keys(options.keyAt);
  // Keys due at retrace 0 go in before the first Run, since the loop delivers due keys only after
  // a retrace.
  keys.DeliverDue(0, pc.keyboard());
  for (;;) {
    PcEvent event = pc.Run();
    // Tested before the event is looked at, so even a kExit that comes with a signal leaves the
    // sinks unfinished.
    if (StopRequested()) {
      return Fail(progress, "interrupted; no output was kept, at retrace ",
                  std::to_string(pc.Retraces()), kExitInterrupted);
    }
    switch (event) {
      case PcEvent::kRetrace:
        // With a limit of 100, retrace 100 still reaches the sinks; retrace 101 finishes them
        // instead, so what was captured so far is kept.
        if (options.maxRetraces && pc.Retraces() > *options.maxRetraces) {
          if (!FinishAll(progress, sinks)) return kExitOutputFailed;
          return Fail(progress, "stopped: the show had not ended after --max-retraces ",
                      std::to_string(*options.maxRetraces), kExitStopped);
        }
        keys.DeliverDue(pc.Retraces(), pc.keyboard());
        // A sink that fails ends the run without FinishAll, so none of the sinks is completed.
        if (std::string error; !FeedFrameSinks(sinks, pc.vga(), error)) {
          return Fail(progress, "", error, kExitOutputFailed);
        }
        progress.Update(pc.Retraces());
        break;
      case PcEvent::kKeyWait:
        if (!keys.DeliverNext(pc.keyboard())) {
          return Fail(progress, "the show waits for a key and no --key-at gives one, at retrace ",
                      std::to_string(pc.Retraces()), kExitBadUse);
        }
        break;
      case PcEvent::kExit:
        // An output that cannot be finished takes precedence over the show's own exit code.
        if (!FinishAll(progress, sinks)) return kExitOutputFailed;
        return pc.ExitCode();
    }
  }
}
