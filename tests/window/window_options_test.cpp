// The window's options on the command line: --scale N within 1 to 16, and --fullscreen.
#include <gtest/gtest.h>

#include "programs/korvelin/options.h"

namespace {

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
  ASSERT_TRUE(Parse({"--scale=16"}, o));
  EXPECT_EQ(o.scale, 16);
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{{"--scale", "0"},
                                                                            {"--scale", "17"},
                                                                            {"--scale", "2x"},
                                                                            {"--scale"},
                                                                            {"--fullscreen=yes"}}) {
    Options rejected;
    EXPECT_FALSE(Parse(bad, rejected)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
  }
}

}  // namespace
