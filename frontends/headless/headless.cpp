// The headless loop: step the session until it ends, stopping cleanly on a stop signal.
#include "frontends/headless/headless.h"

#include <stdint.h>

#include "command_line/exit_codes.h"
#include "frontends/headless/progress_line.h"
#include "output/stop_signals.h"

namespace {

std::string AtRetrace(const ShowSession& session) {
  return ", at retrace " + std::to_string(session.Retraces());
}

// The run as it goes without a user: a stop signal, or a wait for a key, ends it. While the
// machine holds for the next picture, no retrace passes: it looks again a moment later.
void RunWithoutUser(ShowSession& session, ProgressLine& progress) {
  SessionEvent event = session.RunUntil(UINT64_MAX, [&session, &progress] {
    progress.Update(session.Retraces());
    return !stop::Requested();
  });
  if (stop::Requested()) {
    session.EndRun(kExitInterrupted, "interrupted; no output was kept" + AtRetrace(session));
  } else if (event == SessionEvent::kNoKeyLeft) {
    session.EndRun(kExitBadUse,
                   "the show waits for a key and no --key-at gives one" + AtRetrace(session));
  } else if (event == SessionEvent::kHeld) {
    constexpr int kLookAgainMs = 5;
    stop::Pause(kLookAgainMs);
  }
}

}  // namespace

int RunHeadless(ShowSession& session, const FrontEndSettings& settings) {
  // A recording can take minutes; a terminal shows how far it has got.
  const std::string& recording = settings.recording;
  ProgressLine progress(recording,
                        recording.empty() ? nullptr : ProgressLine::TerminalOrNull(stderr));
  while (!session.Ended()) RunWithoutUser(session, progress);
  progress.Clear();
  return session.ExitCode();
}
