// The sample picture: a valid six-bit palette of smooth ramps, detail in every quarter and at
// the centre, long gradients, the same on every run, and written by the build as the show's
// two data files.
#include "programs/sample-picture/sample_picture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

const SamplePicture& Sample() {
  static const SamplePicture sample = MakeSamplePicture();
  return sample;
}

int ColourAt(int x, int y) {
  return Sample().picture[y * 320 + x];
}

TEST(SamplePicture, PaletteIsSixBitWithBlackFirstAndRampsWithoutJumps) {
  const auto& palette = Sample().palette;
  for (uint8_t v : palette) ASSERT_LE(v, 63);
  EXPECT_EQ(palette[0] + palette[1] + palette[2], 0);
  // Colours 1..255 are one ramp that comes back to its start: the fades and the picture's
  // gradients step through it without visible bands.
  for (int i = 1; i < 256; ++i) {
    int next = i == 255 ? 1 : i + 1;
    for (int c = 0; c < 3; ++c) {
      ASSERT_LE(abs(palette[3 * i + c] - palette[3 * next + c]), 2) << "colour " << i;
    }
  }
}

TEST(SamplePicture, HasDetailInEveryQuarterAndAtTheCentre) {
  struct Region {
    const char* name;
    int x, y, width, height;
    size_t minColours;
  };
  const Region regions[] = {
      {"top left", 0, 0, 160, 100, 100},      {"top right", 160, 0, 160, 100, 100},
      {"bottom left", 0, 100, 160, 100, 100}, {"bottom right", 160, 100, 160, 100, 100},
      {"centre", 150, 94, 20, 12, 30},
  };
  for (const Region& r : regions) {
    std::set<int> colours;
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) colours.insert(ColourAt(x, y));
    }
    EXPECT_GE(colours.size(), r.minColours) << r.name;
  }
}

TEST(SamplePicture, IsMostlySmoothGradients) {
  int smooth = 0, pairs = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x + 1 < 320; ++x, ++pairs)
      smooth += abs(ColourAt(x, y) - ColourAt(x + 1, y)) <= 1;
  }
  EXPECT_GT(smooth * 2, pairs);
}

TEST(SamplePicture, IsTheSameOnEveryRunAndIsWhatTheBuildWrote) {
  SamplePicture again = MakeSamplePicture();
  EXPECT_EQ(again.palette, Sample().palette);
  EXPECT_EQ(again.picture, Sample().picture);
  struct File {
    const char* name;
    std::vector<uint8_t> expected;
  };
  const File files[] = {
      {"KORVELIN.PAL", {Sample().palette.begin(), Sample().palette.end()}},
      {"KORVELIN.BIN", {Sample().picture.begin(), Sample().picture.end()}},
  };
  for (const File& file : files) {
    std::ifstream in(std::string(KORVELIN_SHOW_FOLDER) + "/" + file.name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, file.expected) << file.name;
  }
}

// --sample from any folder shows the picture the build wrote, as the show started beside it does.
TEST(SamplePicture, SampleOptionShowsItFromAnyFolder) {
  TempFolder elsewhere;
  const std::vector<std::string> show = {"--headless",     "--key-at", "0",
                                         "--max-retraces", "60",       "--capture"};
  std::vector<std::string> sample = {"--sample"};
  sample.insert(sample.end(), show.begin(), show.end());
  sample.push_back(elsewhere.File("sample.raw"));
  std::vector<std::string> beside = show;
  beside.push_back(elsewhere.File("beside.raw"));
  EXPECT_EQ(RunKorvelin(elsewhere.Path(), sample).exitCode, 3);
  EXPECT_EQ(RunKorvelin(KORVELIN_SHOW_FOLDER, beside).exitCode, 3);
  std::ifstream a(elsewhere.File("sample.raw"), std::ios::binary);
  std::ifstream b(elsewhere.File("beside.raw"), std::ios::binary);
  std::string fromSample((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  std::string fromBeside((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_EQ(fromSample.size(), 60u * (1 + 64000 + 768));
  EXPECT_TRUE(fromSample == fromBeside);
}

}  // namespace
