// The command line of the machine around the show.
#include "programs/korvelin/options.h"

#include <gtest/gtest.h>

namespace {

// Puts a program name first, as in main's argument array. No null pointer follows the last
// argument, so the parser has to go by the count.
bool Parse(std::vector<const char*> args, Options& options, std::string& error) {
  args.insert(args.begin(), "korvelin");
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

}  // namespace

TEST(Options, ReadsEveryOption) {
  Options o;
  std::string error;
  // A value may follow its option as the next argument or after an equals sign. A repeated
  // --key-at adds to the list in the order given, unsorted: 5, then 0.
  ASSERT_TRUE(Parse(
      {"--headless", "--key-at", "5", "--key-at=0", "--capture", "c.raw", "--max-retraces=100"}, o,
      error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.keyAt, (std::vector<uint64_t>{5, 0}));
  EXPECT_EQ(o.capture, "c.raw");
  EXPECT_EQ(o.maxRetraces, 100u);
}

TEST(Options, RejectsBadUseWithAMessage) {
  // In turn: an unknown option, a missing value, a negative number, trailing letters, an empty
  // value, a value for a plain switch, and an argument that is no option.
  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{{"--frobnicate"},
                                                                            {"--key-at"},
                                                                            {"--key-at", "-1"},
                                                                            {"--key-at", "12x"},
                                                                            {"--max-retraces", ""},
                                                                            {"--headless=yes"},
                                                                            {"stray"}}) {
    // Made anew for each case, so a message left by an earlier one cannot satisfy the check below.
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(bad, o, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}
