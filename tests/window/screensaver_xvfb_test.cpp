// The show as a screensaver on a virtual X display: drawn into a window that another program
// made (--window-id, $XSCREENSAVER_WINDOW) or into the root window (--root), at the window's
// size; keys sent there change nothing, and a stop signal ends it at once, with exit code 0,
// no fade-out and no closing text, and nothing of it left running.
#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "display/view_layout.h"
#include "machine/dac.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"
#include "tests/window/x_session.h"

namespace {

// One colour for the picture and for colour 0, as in the window's tests: whatever the show
// draws, the picture area shows it from the end of the fade-in until a fade-out would begin.
constexpr uint8_t kRed = 10, kGreen = 50, kBlue = 30;
constexpr uint32_t kShown = uint32_t{picture::ExpandDac(kRed)} << 16 |
                            uint32_t{picture::ExpandDac(kGreen)} << 8 | picture::ExpandDac(kBlue);

struct Area {
  int x, y, width, height;
};

// Pixels that are neither the picture's colour inside the area nor black outside it, leaving
// out the rows and columns at its edges, where the two may blend.
int WrongPixels(const RgbImage& shot, Area picture) {
  auto near = [](int at, int edge) { return at == edge - 1 || at == edge; };
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                    y < picture.y + picture.height;
      bool edge = near(x, picture.x) || near(x, picture.x + picture.width) || near(y, picture.y) ||
                  near(y, picture.y + picture.height);
      if (!edge && shot.At(x, y) != (inside ? kShown : 0u)) ++wrong;
    }
  }
  return wrong;
}

// Screenshots of the window until the picture shows in its place, however long a loaded machine
// takes, or the show ends; the last one.
RgbImage ScreenshotShowing(::Display* x, Window window, Area picture, RunningKorvelin& show) {
  RgbImage shot;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangSeconds);
  while (show.Running() && std::chrono::steady_clock::now() < deadline) {
    shot = Screenshot(x, window);
    if (WrongPixels(shot, picture) == 0) break;
    usleep(20000);
  }
  return shot;
}

enum class Way { kWindowId, kEnvironment, kRoot };

class Screensaver : public testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(display_.Start(error)) << error;
    WriteOneColourShow(folder_.Path(), kRed, kGreen, kBlue);
  }

  // A window of the test's own, wider than 4:3, as a screensaver daemon makes one.
  Window MakeWindow(int width, int height) {
    ::Display* x = display_.X();
    Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, width, height, 0,
                                        WhitePixel(x, 0), WhitePixel(x, 0));
    XMapRaised(x, window);
    XSync(x, False);
    return window;
  }

  // The window shown, the picture's place in it, and the program started to draw into it.
  Window Start(Area& picture) {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    Window window = DefaultRootWindow(display_.X());
    picture = {0, 32, 1280, 960};  // the root window is 1280x1024
    if (GetParam() != Way::kRoot) {
      window = MakeWindow(500, 300);
      picture = {50, 0, 400, 300};
    }
    std::string id = "0x" + ToHex(window);
    if (GetParam() == Way::kWindowId) args.insert(args.end(), {"--window-id", id});
    if (GetParam() == Way::kEnvironment) environment.push_back("XSCREENSAVER_WINDOW=" + id);
    if (GetParam() == Way::kRoot) args.push_back("--root");
    show_.emplace(folder_.Path(), display_.Name(), args, environment);
    return window;
  }

  static std::string ToHex(Window window) {
    char text[24];
    snprintf(text, sizeof text, "%lx", window);
    return text;
  }

  RgbImage ShotShowing(Window window, Area picture) {
    return ScreenshotShowing(display_.X(), window, picture, *show_);
  }

  VirtualDisplay display_;
  TempFolder folder_;
  std::optional<RunningKorvelin> show_;
};

TEST_P(Screensaver, ShowsInTheWindowIgnoresKeysAndEndsAtOnceOnAStopSignal) {
  Area picture;
  Window window = Start(picture);
  RgbImage shot = ShotShowing(window, picture);
  ASSERT_TRUE(show_->Running()) << show_->Err();
  ASSERT_EQ(WrongPixels(shot, picture), 0)
      << "at the middle: " << std::hex << shot.At(shot.width / 2, shot.height / 2);

  // Keys typed into the window and sent to it: a key would fade the picture out at once.
  XSetInputFocus(display_.X(), window, RevertToPointerRoot, CurrentTime);
  XSync(display_.X(), False);
  EXPECT_EQ(Xdotool(display_.Name(), {"key", "a", "Escape", "space"}), 0);
  EXPECT_EQ(Xdotool(display_.Name(), {"key", "--window", std::to_string(window), "Return"}), 0);
  EXPECT_EQ(Xdotool(display_.Name(), {"mousemove", "100", "100", "click", "1"}), 0);
  usleep(700000);  // 49 retraces: 12 steps of a fade, had one begun
  ASSERT_TRUE(show_->Running()) << show_->Err();
  shot = Screenshot(display_.X(), window);
  EXPECT_EQ(WrongPixels(shot, picture), 0)
      << "at the middle: " << std::hex << shot.At(shot.width / 2, shot.height / 2);

  auto signalled = std::chrono::steady_clock::now();
  // SIGINT for the window named in the environment, SIGTERM as the daemon sends it otherwise.
  kill(show_->Pid(), GetParam() == Way::kEnvironment ? SIGINT : SIGTERM);
  EXPECT_EQ(show_->WaitForExit(), 0) << show_->Err();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  // The time is a figure for the record, not a test: the fade-out alone would be 3.6 s, and the
  // closing text after it is what shows that none ran.
  RecordProperty("seconds_to_exit", std::to_string(seconds));
  EXPECT_EQ(show_->Out(), "");
  EXPECT_EQ(show_->Err(), "");
  // The window is the owner's still.
  XWindowAttributes attributes;
  EXPECT_NE(XGetWindowAttributes(display_.X(), window, &attributes), 0);
}

constexpr const char* kWayNames[] = {"WindowId", "Environment", "Root"};

INSTANTIATE_TEST_SUITE_P(Ways, Screensaver,
                         testing::Values(Way::kWindowId, Way::kEnvironment, Way::kRoot),
                         [](const testing::TestParamInfo<Way>& info) {
                           return std::string(kWayNames[static_cast<int>(info.param)]);
                         });

TEST(ScreensaverWindow, WithoutPicturesOrWhileNoneCanBeReadShowsTheSample) {
  if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"no pictures", {"--root"}, ""},
      {"none can be read",
       {"--root", "--picture", "missing.png", "--picture", "broken.png"},
       "korvelin: cannot read missing.png: No such file or directory\n"
       "korvelin: cannot read broken.png: not a picture this tool reads (it reads PNG, JPEG, GIF "
       "and WebP)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    TempFolder empty;  // the daemon's folder, with no KORVELIN.PAL or KORVELIN.BIN
    empty.Write("broken.png", {'n', 'o'});
    RunningKorvelin show(empty.Path(), display.Name(), c.args);
    // Without its files the show would wait for a key on a black screen; the sample fades in.
    bool shown = Eventually(
        [&] {
          RgbImage shot = Screenshot(display.X(), DefaultRootWindow(display.X()));
          usleep(100000);
          return !show.Running() || std::any_of(shot.pixels.begin(), shot.pixels.end(),
                                                [](uint32_t p) { return p != 0; });
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(shown && show.Running()) << show.Err();
    kill(show.Pid(), SIGTERM);
    EXPECT_EQ(show.WaitForExit(), 0) << show.Err();
    EXPECT_EQ(show.Err(), c.err);
  }
}

// The show in a window of the test's own, as the daemon makes it: full screen by its state.
class DaemonWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    std::string error;
    ASSERT_TRUE(display_.Start(error)) << error;
    WriteOneColourShow(folder_.Path(), kRed, kGreen, kBlue);
    ::Display* x = display_.X();
    window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 800, 600, 0, 0, 0);
    Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    Atom fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(x, window_, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), 1);
    XMapRaised(x, window_);
    XSync(x, False);
  }

  void StartShow(std::vector<std::string> args = {}) {
    char id[24];
    snprintf(id, sizeof id, "0x%lx", window_);
    show_.emplace(folder_.Path(), display_.Name(), args,
                  std::vector<std::string>{std::string("XSCREENSAVER_WINDOW=") + id});
  }

  // Screenshots until the picture shows at the 4:3 place that a window of this size gives it.
  bool Shows(int width, int height) {
    ViewLayout place = FitPicture(width, height);
    Area picture = {place.x, place.y, place.width, place.height};
    RgbImage shot = ScreenshotShowing(display_.X(), window_, picture, *show_);
    return shot.width == width && shot.height == height && WrongPixels(shot, picture) == 0;
  }

  VirtualDisplay display_;
  TempFolder folder_;
  Window window_ = 0;
  std::optional<RunningKorvelin> show_;
};

TEST_F(DaemonWindow, FollowsItsWindowsSizeAt4To3) {
  StartShow();
  ASSERT_TRUE(Shows(800, 600)) << show_->Err();
  for (auto [width, height] : {std::pair{1200, 900}, {1000, 400}, {300, 700}}) {
    XResizeWindow(display_.X(), window_, width, height);
    XSync(display_.X(), False);
    EXPECT_TRUE(Shows(width, height)) << width << "x" << height << ": " << show_->Err();
  }
  kill(show_->Pid(), SIGTERM);
  EXPECT_EQ(show_->WaitForExit(), 0) << show_->Err();
}

// The daemon destroys its window as it sends SIGTERM, or before: the window's loss alone ends
// the show with exit code 0 and not a word, however far it got.
TEST_F(DaemonWindow, ItsDestructionEndsTheShowWithExitCodeZero) {
  StartShow();
  ASSERT_TRUE(Shows(800, 600)) << show_->Err();
  XDestroyWindow(display_.X(), window_);
  XSync(display_.X(), False);
  EXPECT_EQ(show_->WaitForExit(), 0) << show_->Err();
  EXPECT_EQ(show_->Err(), "");
  EXPECT_EQ(show_->Out(), "");
}

// Stopped by either while its photo is still being read (a FIFO that no program writes): the
// screensaver's start-up, where it has nothing to show yet.
TEST_F(DaemonWindow, EndsWithExitCodeZeroWhileItsPhotoIsStillRead) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "the window destroyed" : "SIGTERM");
    std::string fifo = folder_.Path() + "/photo.jpg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    StartShow({"--picture", "photo.jpg"});
    usleep(300000);
    ASSERT_TRUE(show_->Running()) << show_->Err();
    if (destroy) {
      XDestroyWindow(display_.X(), window_);
      XSync(display_.X(), False);
    } else {
      kill(show_->Pid(), SIGTERM);
    }
    EXPECT_EQ(show_->WaitForExit(), 0) << show_->Err();
    EXPECT_EQ(show_->Err(), "");
    unlink(fifo.c_str());
  }
}

TEST(ScreensaverWindow, AnInputOnlyWindowIsBadUse) {
  if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(error)) << error;
  ::Display* x = display.X();
  XSetWindowAttributes none{};
  Window window = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, InputOnly,
                                CopyFromParent, 0, &none);
  XSync(x, False);
  TempFolder folder;
  char id[24];
  snprintf(id, sizeof id, "0x%lx", window);
  RunningKorvelin show(folder.Path(), display.Name(), {"--window-id", id, "--sample"});
  EXPECT_EQ(show.WaitForExit(), 2);
  EXPECT_NE(show.Err().find("input-only"), std::string::npos) << show.Err();
}

TEST(ScreensaverWindow, OneThatIsNotThereIsBadUse) {
  if (!VirtualDisplay::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(error)) << error;
  TempFolder folder;
  RunningKorvelin show(folder.Path(), display.Name(), {"--window-id", "0x7ffffff", "--sample"});
  EXPECT_EQ(show.WaitForExit(), 2);
  EXPECT_NE(show.Err().find("no window 0x7ffffff"), std::string::npos) << show.Err();
}

}  // namespace
