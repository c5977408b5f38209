// --record from the window front end: the window's loop, with a stand-in window and a fake
// clock, feeds the recorder every retrace as it does the capture; a run ended by a second
// close keeps no recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "command_line/exit_codes.h"
#include "frontends/window/window_loop.h"
#include "record/recorder.h"
#include "session/capture.h"
#include "show/show.h"
#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/temp_folder.h"
#include "tests/window/fake_clock.h"

namespace {

class ScriptedWindow : public WindowSurface {
 public:
  std::map<int, WindowInput> script;  // what the n-th Poll (from 1) returns
  void Present(const DisplayedFrame&) override {}
  WindowInput Poll() override {
    auto found = script.find(++polls_);
    return found == script.end() ? WindowInput{} : found->second;
  }

 private:
  int polls_ = 0;
};

struct WindowCase {
  const char* name;
  std::map<int, WindowInput> script;
  int exitCode;
  bool kept;
};

}  // namespace

TEST(WindowRecording, RecordsWhatTheWindowShowsOrNothing) {
  const WindowCase cases[] = {
      {"a key", {{300, {{0x1E61}, 0}}}, 0, true},
      {"closed twice", {{100, {{}, 1}}, {150, {{}, 1}}}, kExitClosedTwice, false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 31, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 32));
    int exitCode;
    {
      std::vector<std::unique_ptr<FrameSink>> sinks;
      auto capture = std::make_unique<CaptureWriter>();
      ASSERT_TRUE(capture->Open(folder.File("show.raw"))) << capture->Error();
      sinks.push_back(std::move(capture));
      std::string error;
      sinks.push_back(OpenRecorder(folder.File("show.gif"), error));
      ASSERT_NE(sinks.back(), nullptr) << error;

      Pc pc(RunShow, folder.Path());
      pc.SetConsole([](ConsoleStream, std::string_view) {});
      FakeClock clock;
      RetracePacer pacer(clock);
      ScriptedWindow window;
      window.script = c.script;
      ShowSession session(pc, {}, std::move(sinks));
      exitCode = RunWindowLoop(session, window, pacer);
      // The program places the outputs of a run that ended well, as this does.
      if (session.HasOutputsToPlace()) {
        ASSERT_TRUE(session.PlaceOutputs(error)) << error;
      }
    }
    EXPECT_EQ(exitCode, c.exitCode);
    if (c.kept) {
      CaptureFile capture(folder.File("show.raw"));
      EXPECT_EQ(capture.Records(), 552u);  // the key at 300 ends the show after 552 retraces
      ExpectGifFollowsCapture(folder.File("show.gif"), capture);
    } else {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"KORVELIN.BIN", "KORVELIN.PAL"}));
    }
  }
}
