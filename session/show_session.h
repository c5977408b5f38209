// What every front end of the emulated PC shares: it steps the machine, delivers the scripted
// keystrokes, stops at the retrace limit, hands each retrace's display to the frame sinks, and
// knows the run's state and how it ended: its exit code and its messages. A front end
// (headless, window, web page) is a loop around RunUntil that shows a frame, passes its user's
// keys to PushKey and ends the run with EndRun for reasons of its own; the program reports
// Messages() once, at the end.
#pragma once

#include <stdint.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frame/displayed_frame.h"
#include "machine/pc.h"
#include "session/frame_sink.h"
#include "session/key_schedule.h"

struct SessionSettings {
  std::vector<uint64_t> keyAt;  // retraces at which a keystroke arrives; 0 is before start-up
  std::optional<uint64_t> maxRetraces;  // stop as retrace N + 1 begins
  // Keep RetraceFrame() and ShownFrame(), for a front end that shows a frame between its steps.
  bool keepShownFrame = false;
};

enum class SessionEvent : uint8_t {
  kFrame,      // a retrace has begun; Frame() holds its display, which the sinks have had
  kKeyWait,    // the show waits for a key; the next scheduled one has been given to it
  kNoKeyLeft,  // the show waits for a key and none is scheduled: the user's, or give up
  kHeld,       // the machine holds its turnover until the next picture's files are given
  kEnded,      // the run is over: ExitCode() and Messages() say how
};

// Where the run stands, in the order of kSessionStateNames.
enum class SessionState : uint8_t {
  kRunning,  // stepping
  kWaiting,  // the show waits for a key that no schedule gives: the user's next
  kHolding,  // the machine holds its turnover: the next picture's files are not there yet
  kStopped,  // ended at the retrace limit
  kEnded,    // ended otherwise: by the show's own end, a failed output or the front end
};
constexpr const char* kSessionStateNames[] = {"running", "waiting", "holding", "stopped", "ended"};
static_assert(std::size(kSessionStateNames) == size_t(SessionState::kEnded) + 1);

class ShowSession {
 public:
  ShowSession(Pc& pc, SessionSettings settings, FrameSinks sinks);

  // The one loop every front end drives the run with: steps until retrace `target` has begun,
  // or until the run cannot go on by itself: the show waits for a key that no schedule gives
  // (kNoKeyLeft: the user's, or the front end gives up), the machine holds its turnover
  // (kHeld: asked again, it goes on once the next picture is there), or the run has ended
  // (kEnded). `afterRetrace`, when given, is called at each retrace and stops the loop there by
  // returning false. Returns kFrame at the target or at afterRetrace's word.
  SessionEvent RunUntil(uint64_t target, const std::function<bool()>& afterRetrace = {});
  // A keystroke from the user, put into the BIOS buffer between steps; false when the buffer
  // is full. A waiting show runs on.
  bool PushKey(uint16_t keystroke);
  // Ends the run for a reason of the front end's (a close, a signal, no display, no key to
  // give) with that exit code and message (none when empty); its outputs are left unfinished,
  // and so removed.
  void EndRun(int exitCode, std::string message);

  // The display as of the last step; taken only when asked for, or for the sinks, since a
  // front end with nothing to show need not copy a screen at every retrace.
  const DisplayedFrame& Frame();
  // With keepShownFrame: the display as the last retrace began, as the capture records it
  // (after a stop, the last one within the limit); and what a front end that draws between its
  // steps shows: that frame, or after the show's own end the display as the show left it.
  const DisplayedFrame& RetraceFrame() const { return retrace_; }
  const DisplayedFrame& ShownFrame() const { return showsFinal_ ? final_ : retrace_; }
  uint64_t Retraces() const { return pc_.Retraces(); }
  SessionState State() const { return state_; }
  bool Ended() const { return state_ == SessionState::kStopped || state_ == SessionState::kEnded; }
  int ExitCode() const { return exitCode_; }
  // Why the run ended other than by the show's own exit, one line each, without the program's
  // name: a failed output, the retrace limit, the front end's reason.
  const std::vector<std::string>& Messages() const { return messages_; }
  Pc& pc() { return pc_; }

  // Once the run has ended well, its outputs are finished under their temporary names; the
  // program places them all together once nothing else can fail (standard output written, no
  // stop signal), or drops them, which removes every file not yet placed. False with the reason
  // when they could not be placed: then none is.
  bool PlaceOutputs(std::string& error);
  void DropOutputs();
  bool HasOutputsToPlace() const { return outputsFinished_; }

 private:
  // Runs the machine to its next event and does what that event means for every front end.
  // After kEnded every call returns kEnded again.
  SessionEvent Step();
  SessionEvent OnRetrace();
  SessionEvent End(int exitCode, SessionState state = SessionState::kEnded);
  SessionEvent FinishAndEnd(int exitCode);

  Pc& pc_;
  SessionSettings settings_;
  FrameSinks sinks_;
  KeySchedule keys_;
  DisplayedFrame frame_;
  bool frameTaken_ = false;  // frame_ holds the display as of the last step
  DisplayedFrame retrace_, final_;
  bool showsFinal_ = false;
  SessionState state_ = SessionState::kRunning;
  bool outputsFinished_ = false;  // the sinks are finished and wait to be placed
  int exitCode_ = 0;
  std::vector<std::string> messages_;
};
