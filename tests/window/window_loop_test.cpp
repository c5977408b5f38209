// The window loop with a stand-in window and a fake clock, running the real show: every
// retrace shown and recorded on the grid, close requests, and a window kept alive while the
// show waits for a key.
#include "frontends/window/window_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "command_line/exit_codes.h"
#include "platform/platform.h"
#include "show/show.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/window/fake_clock.h"

namespace {

class ScriptedWindow : public WindowSurface {
 public:
  std::map<int, WindowInput> script;  // what the n-th Poll (from 1) returns
  int presents = 0, polls = 0;

  void Present(const DisplayedFrame&) override { ++presents; }
  WindowInput Poll() override {
    auto found = script.find(++polls);
    return found == script.end() ? WindowInput{} : found->second;
  }
};

class CountingSink : public FrameSink {
 public:
  int* frames;
  bool* finished;
  CountingSink(int* f, bool* d) : frames(f), finished(d) {}
  bool Frame(const DisplayedFrame&) override { return ++*frames, true; }
  bool Finish() override { return *finished = true; }
};

struct LoopRun {
  int exitCode = -1;
  uint64_t retraces = 0;
  std::string out;
  int frames = 0;
  bool finished = false;
};

class WindowLoopTest : public testing::Test {
 protected:
  void WriteDataFiles() {
    folder_.Write("KORVELIN.PAL", RandomBytes(768, 1, 63));
    folder_.Write("KORVELIN.BIN", RandomBytes(64000, 2));
  }

  LoopRun Run(Pc::Program program = RunShow, const std::function<void(Pc&)>& setUp = {},
              decltype(RunWindowLoop)* loop = RunWindowLoop) {
    LoopRun run;
    Pc pc(program, folder_.Path());
    if (setUp) setUp(pc);
    pc.SetConsole([&](ConsoleStream stream, std::string_view text) {
      if (stream == ConsoleStream::kOut) run.out += text;
    });
    FrameSinks sinks;
    sinks.push_back(std::make_unique<CountingSink>(&run.frames, &run.finished));
    RetracePacer pacer(clock_);
    start_ = clock_.now;
    // A show that failed to end stops at the limit instead of hanging.
    ShowSession session(pc, {{}, 5000}, std::move(sinks));
    run.exitCode = loop(session, window_, pacer);
    run.retraces = pc.Retraces();
    return run;
  }

  TempFolder folder_;
  FakeClock clock_;
  ScriptedWindow window_;
  Nanoseconds start_ = 0;
};

TEST_F(WindowLoopTest, KeyOrCloseEndsTheShowThroughItsClosingSequence) {
  struct Case {
    const char* what;
    WindowInput input;
  };
  for (const Case& c : {Case{"key", {{0x1E61}, 0}}, Case{"close", {{}, 1}}}) {
    WriteDataFiles();
    window_ = ScriptedWindow();
    window_.script[100] = c.input;
    clock_.sleeps.clear();
    LoopRun run = Run();
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.out, ClosingOutput()) << c.what;
    // Every retrace was shown and recorded once, each at its own moment of the grid.
    EXPECT_EQ(window_.presents, static_cast<int>(run.retraces)) << c.what;
    EXPECT_EQ(run.frames, static_cast<int>(run.retraces)) << c.what;
    EXPECT_TRUE(run.finished) << c.what;
    ASSERT_EQ(clock_.sleeps.size(), run.retraces) << c.what;
    EXPECT_EQ(clock_.sleeps.back() - start_,
              static_cast<Nanoseconds>(run.retraces * 1'000'000'000'000 / 70086))
        << c.what;
  }
}

TEST_F(WindowLoopTest, ASecondCloseEndsAtOnceWithoutFinishingTheOutputs) {
  WriteDataFiles();
  window_.script[100] = {{}, 1};
  window_.script[150] = {{}, 1};
  LoopRun run = Run();
  EXPECT_EQ(run.exitCode, kExitClosedTwice);
  EXPECT_EQ(run.retraces, 150u);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(run.finished);
}

TEST_F(WindowLoopTest, TwoCloseRequestsAtOnceEndAtOnce) {
  WriteDataFiles();
  window_.script[3] = {{}, 2};
  LoopRun run = Run();
  EXPECT_EQ(run.exitCode, kExitClosedTwice);
  EXPECT_EQ(run.retraces, 3u);
}

TEST_F(WindowLoopTest, WhileTheShowWaitsForAKeyTheWindowIsRedrawnOncePerRetrace) {
  // No data files: the show waits for a key in text mode before its closing sequence.
  window_.script[200] = {{0x011B}, 0};
  LoopRun run = Run();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, ClosingOutput());
  // 200 redraws while waiting, then the fade-out's retraces; the waiting is not recorded, as
  // the machine's retrace count does not move while it waits.
  EXPECT_EQ(window_.presents, 200 + static_cast<int>(run.retraces));
  EXPECT_EQ(run.frames, static_cast<int>(run.retraces));
  // The waiting slept one period per redraw instead of turning round at once.
  EXPECT_EQ(clock_.sleeps[199] - start_, static_cast<Nanoseconds>(200 * 1'000'000'000'000 / 70086));
}

TEST_F(WindowLoopTest, WhileTheMachineHoldsForTheNextPictureTheWindowIsRedrawn) {
  // A turnover at each run's first key check, the first one's picture made only when asked
  // the hundred and first time, the later ones' at once.
  WriteDataFiles();
  int asks = 0;
  LoopRun run = Run(
      RunShow, [&asks](Pc& pc) { pc.SetTurnover(1, [&asks](DosDrive&) { return ++asks > 100; }); });
  EXPECT_EQ(run.exitCode, kExitStopped);
  EXPECT_GT(asks, 101);
  // One redraw for each retrace, and one for each time the machine held, each a period apart.
  EXPECT_EQ(window_.presents, run.frames + 100);
  EXPECT_EQ(clock_.sleeps.size(), static_cast<size_t>(window_.presents));
}

TEST_F(WindowLoopTest, AScreensaverHoldingForTheNextPictureStopsAtOnce) {
  WriteDataFiles();
  window_.script[3000] = {{}, 1};  // a stop signal, long after the hold began
  int asks = 0;
  LoopRun run = Run(
      RunShow, [&asks](Pc& pc) { pc.SetTurnover(1, [&asks](DosDrive&) { return ++asks, false; }); },
      RunScreensaverLoop);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GT(asks, 0);
  EXPECT_EQ(window_.polls, 3000);
  EXPECT_EQ(static_cast<int>(run.retraces) + asks, 3000);
}

}  // namespace
