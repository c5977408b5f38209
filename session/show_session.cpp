// The shared meaning of the machine's events.
#include "session/show_session.h"

#include "command_line/exit_codes.h"
#include "machine/take_displayed_frame.h"

// Turns the machine's events into session events and keeps the run's state, messages and outputs
// in step. Step takes one event at a time: a retrace goes through OnRetrace to the keys, the kept
// frame and the sinks, and the show's own exit goes through FinishAndEnd. RunUntil only repeats
// Step. However a run ends, it ends in End, which keeps the sinks only if outputsFinished_ was set
// before the call.
ShowSession::ShowSession(Pc& pc, SessionSettings settings, FrameSinks sinks)
    : pc_(pc), settings_(std::move(settings)), sinks_(std::move(sinks)), keys_(settings_.keyAt) {
  keys_.DeliverDue(0, pc_.keyboard());
  if (settings_.keepShownFrame) TakeDisplayedFrame(pc_.vga(), retrace_);
}

SessionEvent ShowSession::Step() {
  if (Ended()) return SessionEvent::kEnded;
  // The machine is about to move on, so a frame cached by Frame() would be stale; within one step
  // it is copied at most once.
  frameTaken_ = false;
  if (state_ == SessionState::kHolding) state_ = SessionState::kRunning;
  switch (pc_.Step()) {
    case PcEvent::kRetrace:
      return OnRetrace();
    case PcEvent::kKeyWait:
      if (keys_.DeliverNext(pc_.keyboard())) return SessionEvent::kKeyWait;
      state_ = SessionState::kWaiting;
      return SessionEvent::kNoKeyLeft;
    case PcEvent::kHeld:
      state_ = SessionState::kHolding;
      return SessionEvent::kHeld;
    case PcEvent::kExit:
      break;
  }
  if (settings_.keepShownFrame) {
    TakeDisplayedFrame(pc_.vga(), final_);
    showsFinal_ = true;
  }
  return FinishAndEnd(pc_.ExitCode());
}

SessionEvent ShowSession::RunUntil(uint64_t target, const std::function<bool()>& afterRetrace) {
  // Ended() lets a finished run into the loop even when the target has passed, so the caller gets
  // kEnded from Step and not kFrame.
  while (pc_.Retraces() < target || Ended()) {
    SessionEvent event = Step();
    if (event == SessionEvent::kFrame) {
      if (afterRetrace && !afterRetrace()) return event;
    } else if (event != SessionEvent::kKeyWait) {
      return event;  // no key left, held, or ended
    }
  }
  return SessionEvent::kFrame;
}

const DisplayedFrame& ShowSession::Frame() {
  if (!frameTaken_) TakeDisplayedFrame(pc_.vga(), frame_);
  frameTaken_ = true;
  return frame_;
}

bool ShowSession::PushKey(uint16_t keystroke) {
  if (state_ == SessionState::kWaiting) state_ = SessionState::kRunning;
  return pc_.keyboard().Push(keystroke);
}

void ShowSession::EndRun(int exitCode, std::string message) {
  if (Ended()) return;
  if (!message.empty()) messages_.push_back(std::move(message));
  End(exitCode);
}

SessionEvent ShowSession::OnRetrace() {
  // With a limit of 100, retrace 100 still reaches the sinks; the stop comes as 101 begins, before
  // keys or sinks see it.
  if (settings_.maxRetraces && pc_.Retraces() > *settings_.maxRetraces) {
    if (!FinishFrameSinks(sinks_, messages_)) return End(kExitOutputFailed);
    outputsFinished_ = !sinks_.empty();
    messages_.push_back("stopped: the show had not ended after --max-retraces " +
                        std::to_string(*settings_.maxRetraces));
    return End(kExitStopped, SessionState::kStopped);
  }
  keys_.DeliverDue(pc_.Retraces(), pc_.keyboard());
  if (settings_.keepShownFrame) TakeDisplayedFrame(pc_.vga(), retrace_);
  if (sinks_.empty()) return SessionEvent::kFrame;
  if (std::string error; !FeedFrameSinks(sinks_, Frame(), error)) {
    messages_.push_back(error);
    return End(kExitOutputFailed);
  }
  return SessionEvent::kFrame;
}

SessionEvent ShowSession::End(int exitCode, SessionState state) {
  state_ = state;
  exitCode_ = exitCode;
  if (!outputsFinished_) sinks_.clear();  // an unfinished output is removed
  return SessionEvent::kEnded;
}

SessionEvent ShowSession::FinishAndEnd(int exitCode) {
  // A failure to finish the outputs overrides the show's own exit code.
  bool written = FinishFrameSinks(sinks_, messages_);
  outputsFinished_ = written && !sinks_.empty();
  return End(written ? exitCode : kExitOutputFailed);
}
