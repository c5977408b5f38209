// The show in a real window on a virtual X display: the picture after the fade-in, at the 4:3
// shape in a window of another shape; the ways a user ends it; and no display at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "machine/dac.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/window/x_session.h"

namespace {

// The picture is colour 1 everywhere, and colour 0, which the stretch effects clear to, is the
// same: whatever the view or effect, the whole picture area shows it from the end of the fade-in
// to the fade-out, so a loaded machine may take as long as it needs to put it on the screen.
constexpr uint8_t kRed = 63, kGreen = 32, kBlue = 8;
constexpr uint32_t kShown = uint32_t{picture::ExpandDac(kRed)} << 16 |
                            uint32_t{picture::ExpandDac(kGreen)} << 8 | picture::ExpandDac(kBlue);

class WindowOnXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(display_.Start(error, Depth())) << error;
    WriteOneColourShow(folder_.Path(), kRed, kGreen, kBlue);
  }

  virtual int Depth() const { return 24; }

  Window StartShow(const std::vector<std::string>& args = {"--scale", "2"},
                   const std::vector<std::string>& environment = {}) {
    show_.emplace(folder_.Path(), display_.Name(), args, environment);
    Window window = WaitForWindow(display_.X(), "KORVELIN", *show_);
    EXPECT_NE(window, 0u) << "no window; the program said: " << show_->Err();
    return window;
  }

  void ExpectEndedThroughClosingSequence() {
    EXPECT_EQ(show_->WaitForExit(), 0);
    EXPECT_EQ(show_->Out(), ClosingOutput());
  }

  VirtualDisplay display_;
  TempFolder folder_;
  std::optional<RunningKorvelin> show_;
};

struct PictureRect {
  int x, y, width, height;
};

// Pixels of the shot that are neither the picture's colour inside the rectangle nor black
// outside it, leaving out the rows and columns next to its edges, where the two may blend.
int WrongPixels(const RgbImage& shot, PictureRect picture, uint32_t colour = kShown) {
  auto near = [](int at, int edge) { return at == edge - 1 || at == edge; };
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      bool inPicture = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                       y < picture.y + picture.height;
      bool onEdge = near(x, picture.x) || near(x, picture.x + picture.width) ||
                    near(y, picture.y) || near(y, picture.y + picture.height);
      if (!onEdge && shot.At(x, y) != (inPicture ? colour : 0u)) ++wrong;
    }
  }
  return wrong;
}

// Screenshots of the window at the size given until it shows the picture in its place in the
// palette's own colour (the fade-in is over, the new size drawn), however long a loaded machine
// takes, or until the program has ended.
RgbImage ShotShowing(::Display* x, Window window, RunningKorvelin& show, int width, int height,
                     PictureRect picture, uint32_t colour = kShown) {
  RgbImage shot;
  while (show.Running()) {
    shot = Screenshot(x, window);
    if (shot.width != width || shot.height != height) {
      ResizeWindow(x, window, width, height);  // again, if the window was not set up yet
    } else if (WrongPixels(shot, picture, colour) == 0) {
      break;
    }
    usleep(50000);
  }
  return shot;
}

// Both ways of drawing: into the window's own pixels, as the window picks where OpenGL is
// Mesa on the processor (as here), and through OpenGL, as it picks with a graphics card.
class WindowDrawing : public WindowOnXvfb, public testing::WithParamInterface<const char*> {};

TEST_P(WindowDrawing, ShowsThePictureAt4To3AfterTheFadeInAndAKeyEndsIt) {
  std::vector<std::string> environment;
  if (*GetParam() != '\0') environment.push_back(std::string("SDL_RENDER_DRIVER=") + GetParam());
  Window window = StartShow({"--scale", "2"}, environment);
  ASSERT_NE(window, 0u);
  // A window wider than 4:3: the picture keeps its shape, 800x600 between 100-pixel borders.
  ResizeWindow(display_.X(), window, 1000, 600);
  RgbImage shot = ShotShowing(display_.X(), window, *show_, 1000, 600, {100, 0, 800, 600});
  ASSERT_EQ(shot.width, 1000);
  ASSERT_EQ(shot.height, 600);
  EXPECT_EQ(WrongPixels(shot, {100, 0, 800, 600}), 0)
      << "pixel at the middle: " << std::hex << shot.At(500, 300);
  // Taller than 4:3 while the display stands still: drawn again at the new size, 800x600
  // between borders of 50 above and below.
  ResizeWindow(display_.X(), window, 800, 700);
  shot = ShotShowing(display_.X(), window, *show_, 800, 700, {0, 50, 800, 600});
  EXPECT_EQ(WrongPixels(shot, {0, 50, 800, 600}), 0)
      << "pixel at the top: " << std::hex << shot.At(400, 10);

  // Modifier keys alone and Alt+Enter (full screen and back) are no keystrokes: past the next
  // keyboard check no fade-out has begun. They come after the resizes, which would race the
  // window's own resizing for full screen on a loaded machine.
  ASSERT_EQ(Xdotool(display_.Name(), {"windowfocus", std::to_string(window), "key", "shift", "ctrl",
                                      "alt+Return", "alt+Return"}),
            0);
  usleep(500000);
  EXPECT_EQ(Screenshot(display_.X(), window).At(400, 350), kShown);
  EXPECT_FALSE(show_->WaitForExit(0).has_value());

  ASSERT_EQ(Xdotool(display_.Name(), {"windowfocus", std::to_string(window), "key", "space"}), 0);
  ExpectEndedThroughClosingSequence();
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowDrawing, testing::Values("", "opengl"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param != '\0' ? "OpenGl" : "WindowPixels");
                         });

// A 16-bit display (5, 6 and 5 bits of red, green and blue): the window's pixels are not 8 bits
// a channel, so the picture is drawn beside them and converted by SDL.
class WindowOn16BitDisplay : public WindowOnXvfb {
 protected:
  int Depth() const override { return 16; }
};

constexpr uint32_t In16Bits(uint8_t value, int bits) {
  return uint32_t{static_cast<uint8_t>(value >> (8 - bits))} * 255 / ((1u << bits) - 1);
}
constexpr uint32_t kShownIn16Bits = In16Bits(picture::ExpandDac(kRed), 5) << 16 |
                                    In16Bits(picture::ExpandDac(kGreen), 6) << 8 |
                                    In16Bits(picture::ExpandDac(kBlue), 5);

TEST_F(WindowOn16BitDisplay, ShowsThePictureAt4To3InTheColoursItHas) {
  Window window = StartShow();
  ASSERT_NE(window, 0u);
  ResizeWindow(display_.X(), window, 1000, 600);
  RgbImage shot =
      ShotShowing(display_.X(), window, *show_, 1000, 600, {100, 0, 800, 600}, kShownIn16Bits);
  EXPECT_EQ(WrongPixels(shot, {100, 0, 800, 600}, kShownIn16Bits), 0)
      << "pixel at the middle: " << std::hex << shot.At(500, 300);
  kill(show_->Pid(), SIGTERM);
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
  // At once, with no fade-out: the closing text never comes.
  EXPECT_EQ(show_->WaitForExit(), 130);
  EXPECT_EQ(show_->Out(), "");
  EXPECT_NE(show_->Err().find("closed a second time"), std::string::npos);
}

// The X server ends under the window (the session is over, or the window's client was killed):
// one line of the program's own and an exit code of its own, not Xlib's message and 1, which
// means a picture that could not be read.
TEST_F(WindowOnXvfb, ALostDisplayIsExitCode5InALineOfItsOwn) {
  ASSERT_NE(StartShow(), 0u);
  display_.Stop();
  EXPECT_EQ(show_->WaitForExit(), 5);
  EXPECT_EQ(show_->Err(), "korvelin: the window is gone: its X display closed the connection\n");
  EXPECT_EQ(show_->Out(), "");
}

TEST(WindowWithoutDisplay, SaysToUseHeadlessAndExits2) {
  // As on a machine with no desktop session at all: no line but the program's own.
  unsetenv("XDG_RUNTIME_DIR");
  TempFolder folder;
  RunningKorvelin show(folder.Path(), "", {});
  EXPECT_EQ(show.WaitForExit(), 2);
  const std::string& err = show.Err();
  EXPECT_EQ(err.rfind("korvelin: no display", 0), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(show.Out(), "");
}

}  // namespace
