// The same inputs and keystrokes always give the same show, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// A file that can't be opened gives an empty vector, not an error, so callers must check the size.
std::vector<char> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Determinism, TwoRunsWriteIdenticalCaptures) {
  TempFolder folder;
  folder.Write("KORVELIN.PAL", RandomBytes(768, 41, 63));
  folder.Write("KORVELIN.BIN", RandomBytes(64000, 42));
  std::vector<std::vector<char>> captures;
  for (const char* name : {"first.raw", "second.raw"}) {
    ProgramResult result = RunKorvelin(folder.Path(), {"--headless", "--key-at", "700", "--key-at",
                                                       "1100", "--capture", folder.File(name)});
    // Stopping here on a failed run also guarantees that both captures exist when they are indexed
    // below.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    captures.push_back(Slurp(folder.File(name)));
  }
  // Each record is 1 + 64000 + 768 bytes; without this check two empty captures would pass as
  // identical.
  EXPECT_EQ(captures[0].size(), 952u * 64769u);  // the key at 700 ends it at 700 + 252
  // EXPECT_EQ would try to print the vectors' contents on a mismatch.
  EXPECT_TRUE(captures[0] == captures[1]);
}
