// The show in a real window on a virtual X display: the picture after the fade-in, at the 4:3
// shape in a window of another shape; the ways a user ends it; and no display at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "platform/host/machine/dac.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/window/x_session.h"

namespace {

// The picture is colour 1 everywhere: whatever the view, the whole picture area shows it.
constexpr uint8_t kRed = 63, kGreen = 32, kBlue = 8;
constexpr uint32_t kShown =
    uint32_t{DacTo8Bit(kRed)} << 16 | uint32_t{DacTo8Bit(kGreen)} << 8 | DacTo8Bit(kBlue);
constexpr double kStartSeconds = 15;  // to a window on the screen
constexpr double kEndSeconds = 30;    // fade-in, fade-out and a slow machine's margin

class WindowOnXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(display_.Start(error)) << error;
    std::vector<uint8_t> palette(768, 0);
    palette[3] = kRed;
    palette[4] = kGreen;
    palette[5] = kBlue;
    folder_.Write("KORVELIN.PAL", palette);
    folder_.Write("KORVELIN.BIN", std::vector<uint8_t>(64000, 1));
  }

  Window StartShow(const std::vector<std::string>& args = {"--scale", "2"}) {
    show_.emplace(folder_.Path(), display_.Name(), args);
    Window window = WaitForWindow(display_.X(), "KORVELIN", kStartSeconds);
    EXPECT_NE(window, 0u) << "no window; the program said: " << show_->Err();
    return window;
  }

  void ExpectEndedThroughClosingSequence() {
    std::optional<int> code = show_->WaitForExit(kEndSeconds);
    ASSERT_TRUE(code.has_value()) << "the show did not end";
    EXPECT_EQ(*code, 0) << show_->Err();
    EXPECT_EQ(show_->Out(), ClosingOutput());
  }

  VirtualDisplay display_;
  TempFolder folder_;
  std::optional<RunningKorvelin> show_;
};

// Screenshots of the window at the size given until the picture's middle shows the palette's
// own colour: the fade-in is over.
RgbImage ShotAfterFadeIn(::Display* x, Window window, int width, int height) {
  RgbImage shot;
  for (int tries = 0; tries < 300; ++tries) {
    shot = Screenshot(x, window);
    if (shot.width != width || shot.height != height) {
      ResizeWindow(x, window, width, height);  // again, if the window was not set up yet
    } else if (shot.At(width / 2, height / 2) == kShown) {
      break;
    }
    usleep(50000);
  }
  return shot;
}

TEST_F(WindowOnXvfb, ShowsThePictureAt4To3AfterTheFadeInAndAKeyEndsIt) {
  Window window = StartShow();
  ASSERT_NE(window, 0u);
  // Modifier keys alone and Alt+Enter (full screen and back) are no keystrokes.
  ASSERT_EQ(Xdotool(display_.Name(), {"windowfocus", std::to_string(window), "key", "shift", "ctrl",
                                      "alt+Return", "alt+Return"}),
            0);
  // A window wider than 4:3: the picture keeps its shape, 800x600 between 100-pixel borders.
  ResizeWindow(display_.X(), window, 1000, 600);
  RgbImage shot = ShotAfterFadeIn(display_.X(), window, 1000, 600);
  ASSERT_EQ(shot.width, 1000);
  ASSERT_EQ(shot.height, 600);
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      bool inPicture = x >= 100 && x < 900;
      bool onEdge = x == 99 || x == 100 || x == 899 || x == 900;
      if (!onEdge && shot.At(x, y) != (inPicture ? kShown : 0u)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixel at the middle: " << std::hex << shot.At(500, 300);
  // Past the first keyboard check, and no fade-out has begun.
  usleep(500000);
  EXPECT_EQ(Screenshot(display_.X(), window).At(500, 300), kShown);
  EXPECT_FALSE(show_->WaitForExit(0).has_value());

  ASSERT_EQ(Xdotool(display_.Name(), {"windowfocus", std::to_string(window), "key", "space"}), 0);
  ExpectEndedThroughClosingSequence();
}

// SIGHUP stands for the terminal closing; SIGQUIT takes the same path.
enum class Ending { kCloseButton, kSigterm, kSigint, kSighup };

class WindowEnding : public WindowOnXvfb, public testing::WithParamInterface<Ending> {};

TEST_P(WindowEnding, EndsTheShowThroughItsClosingSequence) {
  Window window = StartShow();
  ASSERT_NE(window, 0u);
  switch (GetParam()) {
    case Ending::kCloseButton:
      RequestClose(display_.X(), window);
      break;
    case Ending::kSigterm:
      kill(show_->Pid(), SIGTERM);
      break;
    case Ending::kSigint:
      kill(show_->Pid(), SIGINT);
      break;
    case Ending::kSighup:
      kill(show_->Pid(), SIGHUP);
      break;
  }
  ExpectEndedThroughClosingSequence();
}

constexpr const char* kEndingNames[] = {"CloseButton", "Sigterm", "Sigint", "Sighup"};

std::string EndingName(const testing::TestParamInfo<Ending>& info) {
  return kEndingNames[static_cast<int>(info.param)];
}

void PrintTo(Ending ending, std::ostream* out) {
  *out << kEndingNames[static_cast<int>(ending)];
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowEnding,
                         testing::Values(Ending::kCloseButton, Ending::kSigterm, Ending::kSigint,
                                         Ending::kSighup),
                         EndingName);

TEST_F(WindowOnXvfb, ClosingTwiceEndsAtOnceWithoutTheClosingText) {
  Window window = StartShow();
  ASSERT_NE(window, 0u);
  RequestClose(display_.X(), window);
  usleep(200000);
  RequestClose(display_.X(), window);
  // At once: well before the fade-in and fade-out could have run.
  std::optional<int> code = show_->WaitForExit(3);
  ASSERT_TRUE(code.has_value()) << "still running after the second close";
  EXPECT_EQ(*code, 130);
  EXPECT_EQ(show_->Out(), "");
  EXPECT_NE(show_->Err().find("closed a second time"), std::string::npos) << show_->Err();
}

TEST(WindowWithoutDisplay, SaysToUseHeadlessAndExits2) {
  // As on a machine with no desktop session at all: no line but the program's own.
  unsetenv("XDG_RUNTIME_DIR");
  TempFolder folder;
  RunningKorvelin show(folder.Path(), "", {});
  std::optional<int> code = show.WaitForExit(kEndSeconds);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 2);
  const std::string& err = show.Err();
  EXPECT_EQ(err.rfind("korvelin: no display", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(show.Out(), "");
}

}  // namespace
