// The headless loop: step the session until it ends, stopping cleanly on a stop signal.
#include "platform/host/headless/headless.h"

#include <stdio.h>

#include "command_line/exit_codes.h"
#include "platform/host/headless/progress_line.h"
#include "platform/host/headless/stop_signals.h"

namespace {

int Fail(ProgressLine& progress, const std::string& message, int code) {
  progress.Clear();
  fprintf(stderr, "korvelin: %s\n", message.c_str());
  return code;
}

// The show's own output starts on a line of its own, not after the progress line.
void ClearBeforeConsole(Pc& pc, ProgressLine& progress) {
  pc.SetConsole([&progress](ConsoleStream stream, std::string_view text) {
    progress.Clear();
    FILE* file = stream == ConsoleStream::kOut ? stdout : stderr;
    fwrite(text.data(), 1, text.size(), file);
    fflush(file);
  });
}

int Ended(ProgressLine& progress, const ShowSession& session) {
  progress.Clear();
  for (const std::string& message : session.Messages()) {
    fprintf(stderr, "korvelin: %s\n", message.c_str());
  }
  return session.ExitCode();
}

}  // namespace

int RunHeadless(ShowSession& session, const std::string& recording, bool hasOutputs) {
  // A recording can take minutes; a terminal shows how far it has got.
  ProgressLine progress(recording,
                        recording.empty() ? nullptr : ProgressLine::TerminalOrNull(stderr));
  if (!recording.empty()) ClearBeforeConsole(session.pc(), progress);
  if (hasOutputs) CatchStopSignals();
  for (;;) {
    SessionEvent event = session.Step();
    if (StopRequested()) {
      return Fail(
          progress,
          "interrupted; no output was kept, at retrace " + std::to_string(session.Retraces()),
          kExitInterrupted);
    }
    switch (event) {
      case SessionEvent::kFrame:
        progress.Update(session.Retraces());
        break;
      case SessionEvent::kKeyWait:
        break;
      case SessionEvent::kNoKeyLeft:
        return Fail(progress,
                    "the show waits for a key and no --key-at gives one, at retrace " +
                        std::to_string(session.Retraces()),
                    kExitBadUse);
      case SessionEvent::kEnded:
        return Ended(progress, session);
    }
  }
}
