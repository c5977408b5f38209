// The stretch cycle end to end: keys are noticed only after the expansions, and the cycle runs
// until one comes.
#include <gtest/gtest.h>

#include "machine/pc.h"
#include "show/show.h"
#include "show/show_timings.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/show_folder.h"

TEST(StretchCycle, KeysAreNoticedOnlyAfterTheNextExpansion) {
  ShowFolder show(31);
  // The path's last check is after retrace 944. Then each effect takes 80 retraces:
  // ExpandFromBottom to 1024 (check), CollapseToTop to 1104, ExpandFromTop to 1184 (check),
  // CollapseToBottom to 1264, and the next turn 320 retraces later. The fade-out adds 252.
  struct Case {
    uint64_t key, retraces;
  };
  const Case cases[] = {
      {944, 1196},   // the last frame of the camera path
      {945, 1276},   // during ExpandFromBottom
      {1024, 1276},  // as its last frame is drawn
      {1025, 1436},  // during CollapseToTop
      {1044, 1436},  // the run the benchmark times
      {1184, 1436},  // ExpandFromTop's last frame
      {1185, 1596},  // during CollapseToBottom
      {1344, 1596},  // the second turn's ExpandFromBottom
      {1364, 1756},  // one turn after 1044
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ShowFolder::Ending ending = show.Run({c.key}, c.retraces);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_EQ(ending.retraces, c.retraces);
  }
}

// The pace the page's recording takes from the show's tables, against runs of the show.
TEST(StretchCycle, TheTimingsFromTheTablesAreTheRunsOwn) {
  ShowFolder show(31);
  struct Case {
    const char* what;
    uint64_t key, retraces;
  };
  const Case cases[] = {
      {"a key in the fade-in", kFirstKeyCheck - 1, kFirstKeyCheck + kFadeRetraces},
      {"a key at the first check", kFirstKeyCheck, kFirstKeyCheck + kFadeRetraces},
      {"just after a check", kFirstKeyCheck + kPathRetraces + kExpansionRetraces,
       kFirstKeyCheck + kPathRetraces + kExpansionRetraces + kLongestKeyToEnd},
      {"as the first turn ends", kFirstTurnEnd, kFirstTurnEnd + kExpansionRetraces + kFadeRetraces},
  };
  for (const Case& c : cases) {
    ShowFolder::Ending ending = show.Run({c.key}, c.retraces);
    EXPECT_EQ(ending.exitCode, 0) << c.what;
    EXPECT_EQ(ending.retraces, c.retraces) << c.what;
  }
  // The figures of the table above.
  static_assert(kFirstKeyCheck == 253 && kFirstTurnEnd == 1264 && kLongestKeyToEnd == 411);
}

TEST(StretchCycle, RunsOnWithoutAKey) {
  ShowFolder show(31);
  EXPECT_EQ(show.Run({}, 20000).exitCode, 3);
}

TEST(StretchCycle, TheFadeOutStartsFromTheWholePicture) {
  ShowFolder show(31);
  std::string path = show.folder.File("capture.raw");
  ProgramResult result =
      RunKorvelin(show.folder.Path(), {"--headless", "--key-at", "1044", "--capture", path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, ClosingOutput());
  CaptureFile capture(path);
  ASSERT_EQ(capture.Records(), 1436u);
  for (size_t retrace : {1185, 1436}) {
    const uint8_t* screen = capture.Retrace(retrace).screen;
    EXPECT_EQ(std::vector<uint8_t>(screen, screen + 64000), show.picture) << retrace;
  }
}

TEST(StretchCycle, SeveralKeysBeforeACheckEndTheShowThereWithOneTaken) {
  ShowFolder show(31);
  Pc pc(RunShow, show.folder.Path());
  pc.SetConsole([](ConsoleStream, std::string_view) {});
  PcEvent event;
  while ((event = pc.Step()) == PcEvent::kRetrace) {
    if (pc.Retraces() == 1030 || pc.Retraces() == 1040 || pc.Retraces() == 1050) {
      pc.keyboard().Push(0x1C0D);
    }
  }
  ASSERT_EQ(event, PcEvent::kExit);
  EXPECT_EQ(pc.Retraces(), 1436u);
  EXPECT_EQ(pc.keyboard().Count(), 2);
}
