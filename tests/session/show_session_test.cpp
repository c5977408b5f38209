// The session's meaning of the machine's events, on small programs of the test's own: keys
// given on schedule, the retrace limit, outputs fed and finished, and the exit code.
#include "session/show_session.h"

#include <gtest/gtest.h>

#include "command_line/exit_codes.h"
#include "platform/platform.h"

namespace {

// Three retraces, a key, three more, then exit code 7.
void ThreeRetracesAKeyAndThree() {
  for (int i = 0; i < 3; ++i) WaitRetrace();
  ReadKey();
  for (int i = 0; i < 3; ++i) WaitRetrace();
  ExitProgram(7);
}

struct SinkLog {
  std::vector<uint64_t> frames;  // the retrace count the session showed each frame at
  bool finished = false;
};

class LoggingSink : public FrameSink {
 public:
  LoggingSink(SinkLog& log, const ShowSession*& session, int failAt, bool finishFails)
      : log_(log), session_(session), failAt_(failAt), finishFails_(finishFails) {}
  bool Frame(const DisplayedFrame&) override {
    log_.frames.push_back(session_->Retraces());
    if (static_cast<int>(log_.frames.size()) == failAt_) return error_ = "frame refused", false;
    return true;
  }
  bool Finish() override {
    log_.finished = true;
    if (finishFails_) error_ = "finish refused";
    return !finishFails_;
  }

 private:
  SinkLog& log_;
  const ShowSession*& session_;
  int failAt_;
  bool finishFails_;
};

struct SessionRun {
  std::vector<SessionEvent> events;
  int exitCode = -1;
  std::vector<std::string> messages;
  SinkLog sink;
};

SessionRun RunSession(SessionSettings settings, int failAt = 0, bool finishFails = false) {
  SessionRun run;
  Pc pc(ThreeRetracesAKeyAndThree);
  const ShowSession* current = nullptr;
  FrameSinks sinks;
  sinks.push_back(std::make_unique<LoggingSink>(run.sink, current, failAt, finishFails));
  ShowSession session(pc, std::move(settings), std::move(sinks));
  current = &session;
  // Retrace by retrace, as the window runs it, until what only a front end can answer.
  for (int retraces = 0; retraces < 20; ++retraces) {
    SessionEvent event = session.RunUntil(session.Retraces() + 1);
    run.events.push_back(event);
    if (event != SessionEvent::kFrame) break;
  }
  EXPECT_EQ(session.RunUntil(session.Retraces() + 1), run.events.back());
  run.exitCode = session.ExitCode();
  run.messages = session.Messages();
  return run;
}

constexpr SessionEvent F = SessionEvent::kFrame, N = SessionEvent::kNoKeyLeft,
                       E = SessionEvent::kEnded;

TEST(ShowSession, GivesScheduledKeysAndEndsWithTheProgramsExitCode) {
  struct Case {
    const char* what;
    std::vector<uint64_t> keyAt;
  };
  const Case cases[] = {
      // A key due before the wait is in the buffer when ReadKey looks.
      {"key at 2", {2}},
      {"key before start-up", {0}},
      // A key scheduled later is given as soon as the program waits for it.
      {"key at 100", {100}},
  };
  for (const Case& c : cases) {
    SessionRun run = RunSession({c.keyAt, {}});
    EXPECT_EQ(run.events, (std::vector<SessionEvent>{F, F, F, F, F, F, E})) << c.what;
    EXPECT_EQ(run.exitCode, 7) << c.what;
    EXPECT_EQ(run.sink.frames, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6})) << c.what;
    EXPECT_TRUE(run.sink.finished) << c.what;
    EXPECT_TRUE(run.messages.empty()) << c.what;
  }
}

TEST(ShowSession, WithNoKeyLeftTheFrontEndDecides) {
  SessionRun run = RunSession({{}, {}});
  EXPECT_EQ(run.events, (std::vector<SessionEvent>{F, F, F, N}));
  EXPECT_FALSE(run.sink.finished);
}

TEST(ShowSession, StopsAsTheRetraceAfterTheLimitBegins) {
  SessionRun run = RunSession({{2}, 4});
  EXPECT_EQ(run.events, (std::vector<SessionEvent>{F, F, F, F, E}));
  EXPECT_EQ(run.exitCode, kExitStopped);
  EXPECT_EQ(run.sink.frames, (std::vector<uint64_t>{1, 2, 3, 4}));  // retrace 5 is not shown
  EXPECT_TRUE(run.sink.finished);
  EXPECT_EQ(run.messages,
            (std::vector<std::string>{"stopped: the show had not ended after --max-retraces 4"}));
}

TEST(ShowSession, AFailedOutputEndsTheRun) {
  struct Case {
    const char* what;
    int failAt;
    bool finishFails;
    std::optional<uint64_t> limit;
    size_t frames;
    const char* message;
  };
  const Case cases[] = {
      {"frame refused", 2, false, {}, 2, "frame refused"},
      {"finish refused", 0, true, {}, 6, "finish refused"},
      // The limit's own message is left out when the outputs could not be finished.
      {"finish refused at the limit", 0, true, 4, 4, "finish refused"},
  };
  for (const Case& c : cases) {
    SessionRun run = RunSession({{2}, c.limit}, c.failAt, c.finishFails);
    EXPECT_EQ(run.events.back(), E) << c.what;
    EXPECT_EQ(run.exitCode, kExitOutputFailed) << c.what;
    EXPECT_EQ(run.sink.frames.size(), c.frames) << c.what;
    EXPECT_EQ(run.messages, (std::vector<std::string>{c.message})) << c.what;
  }
}

}  // namespace

namespace {

// One picture's run: a retrace, a keyboard check, then text mode, as the show ends a picture.
void RetraceCheckAndText() {
  WaitRetrace();
  if (KeyWaiting()) ReadKey();
  SetVideoMode(kModeText);
  ExitProgram(0);
}

}  // namespace

// A turnover the machine holds is the state "holding" until the next picture's files come; the
// session then runs on.
TEST(ShowSession, AHeldTurnoverIsHoldingUntilTheNextPicture) {
  Pc pc(RetraceCheckAndText);
  bool ready = false;
  pc.SetTurnover(1, [&](DosDrive&) { return ready; });
  ShowSession session(pc, {}, {});
  ASSERT_EQ(session.RunUntil(1), SessionEvent::kFrame);
  ASSERT_EQ(session.RunUntil(2), SessionEvent::kHeld);
  EXPECT_EQ(session.State(), SessionState::kHolding);
  EXPECT_STREQ(kSessionStateNames[static_cast<int>(session.State())], "holding");
  EXPECT_FALSE(session.Ended());
  ASSERT_EQ(session.RunUntil(10), SessionEvent::kHeld);
  ready = true;
  ASSERT_EQ(session.RunUntil(2), SessionEvent::kFrame);
  EXPECT_EQ(session.State(), SessionState::kRunning);
  EXPECT_EQ(session.Retraces(), 2u);
}

// The loop every front end runs the session with: to a retrace, or to what only the front end
// can answer.
TEST(ShowSession, RunsUntilTheTargetOrWhatOnlyTheFrontEndCanAnswer) {
  struct Case {
    const char* what;
    std::vector<uint64_t> keyAt;
    uint64_t target;
    uint64_t stopAfter;  // afterRetrace says stop at this retrace; 0 never
    SessionEvent event;
    uint64_t retraces;
  };
  const Case cases[] = {
      {"a scheduled key on the way", {100}, 5, 0, F, 5},
      {"no key left", {}, 5, 0, N, 3},
      {"the program's end", {2}, 100, 0, E, 6},
      {"stopped after a retrace", {2}, 100, 2, F, 2},
      {"a target already passed", {2}, 0, 0, F, 0},
  };
  for (const Case& c : cases) {
    Pc pc(ThreeRetracesAKeyAndThree);
    ShowSession session(pc, {c.keyAt, {}}, {});
    std::vector<uint64_t> seen;
    SessionEvent event = session.RunUntil(c.target, [&] {
      seen.push_back(session.Retraces());
      return session.Retraces() != c.stopAfter;
    });
    EXPECT_EQ(event, c.event) << c.what;
    EXPECT_EQ(session.Retraces(), c.retraces) << c.what;
    EXPECT_EQ(seen.size(), c.retraces) << c.what;  // called at every retrace
  }
}

TEST(ShowSession, RunsOnOnceTheUserGivesTheKeyNoScheduleGave) {
  Pc pc(ThreeRetracesAKeyAndThree);
  ShowSession session(pc, {}, {});
  ASSERT_EQ(session.RunUntil(5), SessionEvent::kNoKeyLeft);
  EXPECT_EQ(session.RunUntil(5), SessionEvent::kNoKeyLeft);
  EXPECT_EQ(session.State(), SessionState::kWaiting);
  session.PushKey(0x1C0D);
  EXPECT_EQ(session.RunUntil(5), SessionEvent::kFrame);
  EXPECT_EQ(session.Retraces(), 5u);
  EXPECT_EQ(session.RunUntil(UINT64_MAX), SessionEvent::kEnded);
  EXPECT_EQ(session.ExitCode(), 7);
  EXPECT_EQ(session.RunUntil(UINT64_MAX), SessionEvent::kEnded);
}
