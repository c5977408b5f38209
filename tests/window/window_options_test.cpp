// The window's options on the command line: --scale N within 1 to 16, --fullscreen, and the
// screensaver's window (--window-id, --root, $XSCREENSAVER_WINDOW).
#include <gtest/gtest.h>

#include "programs/korvelin/options.h"

namespace {

// Runs argument lists through ParseOptions and then, for the screensaver's window, passes the
// filled Options to TakeScreensaverWindow with the variable's value. The order matters: a
// malformed value fails in the parse, while options that exclude each other parse well and are
// refused in the second step. Parse puts the program name in front, as in a real argv, and drops
// the error text, so its callers see just success or failure.
bool Parse(std::vector<const char*> args, Options& options) {
  args.insert(args.begin(), "korvelin");
  std::string error;
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(WindowOptions, ScaleAndFullscreen) {
  Options o;
  EXPECT_EQ(o.scale, 0);  // the window picks a size that fits
  ASSERT_TRUE(Parse({"--scale", "3", "--fullscreen"}, o));
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen);
  // The same Options is parsed into again, so 16 has to replace the 3 left from before.
  ASSERT_TRUE(Parse({"--scale=16"}, o));
  EXPECT_EQ(o.scale, 16);
  // 0 and 17 lie just outside the range, "2x" has text after the number, one --scale lacks its
  // value, and --fullscreen takes none.
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{{"--scale", "0"},
                                                                            {"--scale", "17"},
                                                                            {"--scale", "2x"},
                                                                            {"--scale"},
                                                                            {"--fullscreen=yes"}}) {
    Options rejected;
    EXPECT_FALSE(Parse(bad, rejected)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
}

// The window a screensaver draws into, from the command line and the daemon's variable.
struct SaverCase {
  std::vector<const char*> args;
  const char* environment;  // XSCREENSAVER_WINDOW, or null when it is not set
  // What TakeScreensaverWindow should return; the arguments themselves must parse in either case.
  // The two fields below are compared only when this is true.
  bool good;
  uint64_t windowId;
  // True only if the root window itself is drawn into: --root with the variable at 0x400003 gives
  // that window's id and false here.
  bool root;
};

TEST(WindowOptions, TheScreensaversWindow) {
  const SaverCase cases[] = {
      {{"--window-id", "0x1a00003"}, nullptr, true, 0x1a00003, false},
      {{"--window-id", "4194307"}, nullptr, true, 4194307, false},
      {{}, "0x400003", true, 0x400003, false},
      {{"--window-id", "77"}, "0x400003", true, 77, false},  // the option before the variable
      {{"--root"}, "0x400003", true, 0x400003, false},       // the daemon's window as the root
      {{"--root"}, nullptr, true, 0, true},
      {{"--headless", "--key-at", "9"}, "0x400003", true, 0, false},  // not for a headless run
      {{"--root", "--headless"}, "0x400003", false, 0, false},
      {{}, "", true, 0, false},
      {{}, "window", false, 0, false},
      {{"--root", "--window-id", "5"}, nullptr, false, 0, false},
      {{"--root", "--headless"}, nullptr, false, 0, false},
      {{"--root", "--scale", "2"}, nullptr, false, 0, false},
      {{"--window-id", "5", "--fullscreen"}, nullptr, false, 0, false},
      {{"--window-id", "5", "--record", "a.gif"}, nullptr, false, 0, false},
      {{}, "0x", false, 0, false},
  };
  for (const SaverCase& c : cases) {
    Options o;
    std::string error;
    // The null check is needed because adding a null pointer to a std::string is undefined.
    std::string args = testing::PrintToString(c.args) + " " + (c.environment ? c.environment : "-");
    ASSERT_TRUE(Parse(c.args, o)) << args;
    ASSERT_EQ(TakeScreensaverWindow(c.environment, o, error), c.good) << args << ": " << error;
    if (!c.good) continue;
    EXPECT_EQ(o.windowId, c.windowId) << args;
    EXPECT_EQ(o.root, c.root) << args;
  }
  // These fail in the parse, before the variable plays a part. 0 is what windowId holds when no
  // window is given, and 0x100000000 is one more than 32 bits can hold.
  for (std::vector<const char*> bad :
       std::vector<std::vector<const char*>>{{"--window-id", "0"},
                                             {"--window-id", "0x"},
                                             {"--window-id", "12ab"},
                                             {"--window-id", "-5"},
                                             {"--window-id", "0x100000000"},
                                             {"--root=yes"}}) {
    Options rejected;
    EXPECT_FALSE(Parse(bad, rejected)) << testing::PrintToString(bad);
  }
}

}  // namespace
