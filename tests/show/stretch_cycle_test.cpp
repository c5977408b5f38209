// The stretch cycle end to end: keys are noticed only after the expansions, and the cycle runs
// until one comes.
#include <gtest/gtest.h>

#include "platform/host/pc.h"
#include "show/show.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

struct ShowFolder {
  TempFolder folder;
  std::vector<uint8_t> picture = RandomBytes(64000, 31);
  ShowFolder() {
    folder.Write("KORVELIN.PAL", RandomBytes(768, 32, 63));
    folder.Write("KORVELIN.BIN", picture);
  }
  int RunWithLimit(const std::vector<uint64_t>& keys, uint64_t limit) const {
    std::vector<std::string> args = {"--headless", "--max-retraces", std::to_string(limit)};
    for (uint64_t key : keys) args.insert(args.end(), {"--key-at", std::to_string(key)});
    return RunKorvelin(folder.Path(), args).exitCode;
  }
};

}  // namespace

TEST(StretchCycle, KeysAreNoticedOnlyAfterTheNextExpansion) {
  ShowFolder show;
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
      {1044, 1436},  //
      {1184, 1436},  // ExpandFromTop's last frame
      {1185, 1596},  // during CollapseToBottom
      {1344, 1596},  // the second turn's ExpandFromBottom
      {1364, 1756},  // one turn after 1044
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(show.RunWithLimit({c.key}, c.retraces), 0);
    EXPECT_EQ(show.RunWithLimit({c.key}, c.retraces - 1), 3);
  }
}

TEST(StretchCycle, RunsOnWithoutAKey) {
  ShowFolder show;
  EXPECT_EQ(show.RunWithLimit({}, 20000), 3);
}

TEST(StretchCycle, TheFadeOutStartsFromTheWholePicture) {
  ShowFolder show;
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
  ShowFolder show;
  Pc pc(RunShow, show.folder.Path());
  pc.SetConsole([](ConsoleStream, std::string_view) {});
  PcEvent event;
  while ((event = pc.Run()) == PcEvent::kRetrace) {
    if (pc.Retraces() == 1030 || pc.Retraces() == 1040 || pc.Retraces() == 1050) {
      pc.keyboard().Push(0x1C0D);
    }
  }
  ASSERT_EQ(event, PcEvent::kExit);
  EXPECT_EQ(pc.Retraces(), 1436u);
  EXPECT_EQ(pc.keyboard().Count(), 2);
}
