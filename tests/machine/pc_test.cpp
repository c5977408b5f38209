// Stepping a program on the emulated PC: retraces, the keyboard, the console and the end.
#include "machine/pc.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

int keysSeen;

void TwoRetracesThenReadKeyTwice() {
  WaitRetrace();
  WaitRetrace();
  keysSeen = KeyWaiting();
  ReadKey();
  ReadKey();
  PrintString("done\r\n$ignored");
  ExitProgram(7);
}

int runs;

// One picture's run: a retrace, a keyboard check, then text mode and the end, as the show ends.
void OneCheckThenText() {
  ++runs;
  WaitRetrace();
  if (KeyWaiting()) ReadKey();
  SetVideoMode(kModeText);
  ExitProgram(0);
}

void NeverEnds() {
  for (;;) WaitRetrace();
}

}  // namespace

TEST(Pc, RetracesAreEventsOneFrameApartAndReadKeyWaits) {
  Pc pc(TwoRetracesThenReadKeyTwice);
  std::string out;
  pc.SetConsole([&](ConsoleStream, std::string_view text) { out += text; });
  ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
  EXPECT_EQ(pc.Retraces(), 1u);
  ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
  EXPECT_EQ(pc.Retraces(), 2u);
  pc.keyboard().Push(1);
  ASSERT_EQ(pc.Step(), PcEvent::kKeyWait);  // first ReadKey took it, the second waits
  EXPECT_EQ(keysSeen, 1);
  ASSERT_EQ(pc.Step(), PcEvent::kKeyWait);  // still nothing: it waits again
  pc.keyboard().Push(2);
  ASSERT_EQ(pc.Step(), PcEvent::kExit);
  EXPECT_EQ(pc.ExitCode(), 7);
  EXPECT_EQ(out, "done\r\n");
  EXPECT_EQ(pc.Step(), PcEvent::kExit);
}

// A turnover whose next picture is not ready holds the machine, with no retrace passing, until
// it is; then the program starts afresh, and a user's key at a check ends the run as before.
TEST(Pc, TurnoverHoldsUntilTheNextPictureIsReady) {
  runs = 0;
  Pc pc(OneCheckThenText);
  int asked = 0;
  bool ready = false;
  pc.SetTurnover(1, [&](DosDrive&) {
    ++asked;
    return ready;
  });
  ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(pc.Step(), PcEvent::kHeld);
    EXPECT_EQ(pc.Retraces(), 1u);
  }
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(runs, 1);
  ready = true;
  ASSERT_EQ(pc.Step(), PcEvent::kRetrace);  // the fresh run's first retrace
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(pc.Retraces(), 2u);
  pc.keyboard().Push(1);
  ASSERT_EQ(pc.Step(), PcEvent::kExit);
  EXPECT_EQ(asked, 4);
  EXPECT_TRUE(pc.vga().Mode() == kModeText);
}

TEST(Pc, StoppingARunningProgramEndsItsThread) {
  Pc pc(NeverEnds);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
  // The destructor unwinds the program; the test ends without hanging.
}

TEST(BiosKeyboard, HoldsFifteenOldestFirst) {
  BiosKeyboard keyboard;
  for (uint16_t k = 1; k <= 16; ++k) EXPECT_EQ(keyboard.Push(k), k <= 15);
  EXPECT_EQ(keyboard.Count(), 15);
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_EQ(keyboard.Take(), k);
  EXPECT_FALSE(keyboard.Waiting());
}
