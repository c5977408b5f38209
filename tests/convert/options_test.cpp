// The converter's command line: values in both spellings, and bad use refused with a reason.
#include "programs/korvelin-convert/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace convert_test {
namespace {

// Unlike main's argv, the array has no null pointer after its last entry, so only the count marks
// the end: {"a.png"} is passed as a count of 2.
bool Parse(std::vector<const char*> args, convert::Options& options, std::string& error) {
  args.insert(args.begin(), "korvelin-convert");
  return convert::ParseOptions(int(args.size()), args.data(), options, error);
}

TEST(OptionsTest, TakesEveryOptionInBothSpellings) {
  convert::Options options;
  std::string error;
  // --out and --dither take the next argument as their value, --fit and --preview the text after
  // the equals sign.
  ASSERT_TRUE(Parse({"--out", "dir", "--fit=contain", "--dither", "0.25", "--preview=look.png",
                     "--force", "photo.jpg"},
                    options, error))
      << error;
  EXPECT_EQ(options.input, "photo.jpg");
  EXPECT_EQ(options.outFolder, "dir");
  EXPECT_EQ(options.fit, picture::Fit::kContain);
  EXPECT_FLOAT_EQ(options.dither, 0.25f);
  EXPECT_EQ(options.preview, "look.png");
  EXPECT_TRUE(options.force);
}

TEST(OptionsTest, DefaultsAndANameAfterDoubleDash) {
  convert::Options options;
  std::string error;
  // After the bare double dash, a leading "--" no longer marks an option, so the name becomes the
  // input.
  ASSERT_TRUE(Parse({"--", "--odd-name.png"}, options, error)) << error;
  EXPECT_EQ(options.input, "--odd-name.png");
  EXPECT_EQ(options.outFolder, ".");
  EXPECT_EQ(options.fit, picture::Fit::kCover);
  EXPECT_FLOAT_EQ(options.dither, 0.35f);
  EXPECT_TRUE(options.preview.empty());
  EXPECT_FALSE(options.force);
}

TEST(OptionsTest, RefusesBadUse) {
  // "nan" needs its own case because it compares false with both ends of a range, so a test for
  // below 0 or above 1 would let it through.
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"a.png", "b.png"},
      {"--fit", "square", "a.png"},
      {"--dither", "1.5", "a.png"},
      {"--dither", "-0.1", "a.png"},
      {"--dither", "half", "a.png"},
      {"--dither", "nan", "a.png"},
      {"--dither=", "a.png"},
      {"--force=yes", "a.png"},
      {"--bogus", "a.png"},
      {"a.png", "--out"},
      {"--out", "", "a.png"},
  };
  for (const auto& args : cases) {
    // Fresh for each case, so that an earlier case's message cannot satisfy the check for a
    // reason.
    convert::Options options;
    std::string error;
    EXPECT_FALSE(Parse(args, options, error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace convert_test
