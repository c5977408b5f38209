// The built korvelin-convert end to end: pictures into KORVELIN.BIN and KORVELIN.PAL, the
// preview, refusals of bad input and bad use, and existing files kept unless --force.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "stb_image.h"
#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

constexpr Rgb kFlatColours[8] = {{255, 255, 255}, {255, 0, 0},  {0, 160, 0},    {37, 142, 201},
                                 {250, 200, 30},  {10, 20, 30}, {128, 64, 255}, {90, 90, 90}};

// 640×480 of eight flat blocks, four across and two down; on the screen each is 80×100.
picture::RgbaImage FlatBlocks() {
  picture::RgbaImage image = Solid(640, 480, {0, 0, 0});
  for (int i = 0; i < 8; ++i) {
    FillRect(image, (i % 4) * 160, (i / 4) * 240, 160, 240, kFlatColours[i]);
  }
  return image;
}

bool IsOneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

const std::vector<uint8_t> kOldBin(64000, 7), kOldPal(768, 9);

// Half a DAC step, in 8-bit intensities: the most that rounding to 6 bits moves a colour.
constexpr double kHalfDacStep = 255.0 / 63 / 2;

struct RoundTripCase {
  const char* dither;
  // Without dithering every pixel of a flat area shows the colour within a DAC step; with it,
  // single pixels may take neighbouring colours, and it is the area's mean that comes back.
  bool eachPixel;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << "dither " << c.dither;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, FlatColoursComeBackWithinDacPrecision) {
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("blocks.png"), FlatBlocks()));
  ASSERT_EQ(mkdir(folder.File("out").c_str(), 0755), 0);
  RunResult run =
      RunConvert(folder.Path(), {"blocks.png", "--out", "out", "--dither", GetParam().dither});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  EXPECT_EQ(NamesIn(folder.File("out")),
            (std::vector<std::string>{"KORVELIN.BIN", "KORVELIN.PAL"}));
  std::vector<uint8_t> indices = ReadBytes(folder.File("out/KORVELIN.BIN"));
  std::vector<uint8_t> palette = ReadBytes(folder.File("out/KORVELIN.PAL"));
  ASSERT_EQ(indices.size(), 64000u);
  ASSERT_EQ(palette.size(), 768u);
  for (uint8_t component : palette) ASSERT_LE(component, 63);
  EXPECT_EQ(palette[0] | palette[1] | palette[2], 0);
  // Inside each block, away from the edges that the resize blends.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("block " + std::to_string(i));
    const Rgb& want = kFlatColours[i];
    double sum[3] = {};
    int count = 0;
    for (int y = (i / 4) * 100 + 3; y < (i / 4) * 100 + 97; ++y) {
      for (int x = (i % 4) * 80 + 3; x < (i % 4) * 80 + 77; ++x) {
        Rgb shown = Shown(palette, indices[y * 320 + x]);
        sum[0] += shown.r, sum[1] += shown.g, sum[2] += shown.b;
        ++count;
        if (!GetParam().eachPixel) continue;
        ASSERT_NEAR(shown.r, want.r, 2 * kHalfDacStep) << x << "," << y;
        ASSERT_NEAR(shown.g, want.g, 2 * kHalfDacStep) << x << "," << y;
        ASSERT_NEAR(shown.b, want.b, 2 * kHalfDacStep) << x << "," << y;
      }
    }
    EXPECT_NEAR(sum[0] / count, want.r, kHalfDacStep + 0.5);
    EXPECT_NEAR(sum[1] / count, want.g, kHalfDacStep + 0.5);
    EXPECT_NEAR(sum[2] / count, want.b, kHalfDacStep + 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Dither, RoundTripTest,
                         testing::Values(RoundTripCase{"0", true}, RoundTripCase{"1", false}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string("Level") + info.param.dither;
                         });

TEST(ProgramTest, PreviewShowsThePaletteColoursAtFourByThree) {
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("blocks.png"), FlatBlocks()));
  RunResult run = RunConvert(folder.Path(), {"--preview", "look.png", "blocks.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::vector<uint8_t> indices = ReadBytes(folder.File("KORVELIN.BIN"));
  std::vector<uint8_t> palette = ReadBytes(folder.File("KORVELIN.PAL"));
  ASSERT_EQ(indices.size(), 64000u);
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> preview(
      stbi_load(folder.File("look.png").c_str(), &width, &height, &channels, 3), stbi_image_free);
  ASSERT_TRUE(preview);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // Each screen pixel two preview pixels wide; 200 rows spread over 480.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      Rgb want = Shown(palette, indices[(y * 200 / 480) * 320 + x / 2]);
      const stbi_uc* got = preview.get() + (size_t(y) * 640 + x) * 3;
      ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b) << x << "," << y;
    }
  }
}

// A valid PNG, to be spoilt.
std::vector<uint8_t> SmallPng(const Folder& folder) {
  EXPECT_TRUE(WritePng(folder.File("small.png"), Solid(4, 4, {1, 2, 3})));
  std::vector<uint8_t> png = ReadBytes(folder.File("small.png"));
  unlink(folder.File("small.png").c_str());
  return png;
}

// The PNG's width and height, big-endian in its header chunk.
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png.at(16 + i) = uint8_t(width >> (24 - 8 * i));
    png.at(20 + i) = uint8_t(height >> (24 - 8 * i));
  }
  return png;
}

struct BadInputCase {
  const char* name;
  // Writes the input into the folder under the file name; nothing for a missing file.
  std::function<void(const Folder&, const std::string&)> write;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.name;
}

class BadInputTest : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, OneLineNamingTheFileAndNothingTouched) {
  Folder folder;
  std::string input = "input-" + std::string(GetParam().name);
  GetParam().write(folder, input);
  WriteBytes(folder.File("KORVELIN.BIN"), kOldBin);
  WriteBytes(folder.File("KORVELIN.PAL"), kOldPal);
  std::vector<std::string> before = NamesIn(folder.Path());

  RunResult run = RunConvert(folder.Path(), {"--force", "--preview", "look.png", input});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
  EXPECT_EQ(NamesIn(folder.Path()), before);
  EXPECT_EQ(ReadBytes(folder.File("KORVELIN.BIN")), kOldBin);
  EXPECT_EQ(ReadBytes(folder.File("KORVELIN.PAL")), kOldPal);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(
        BadInputCase{"Missing", [](const Folder&, const std::string&) {}},
        BadInputCase{"Empty", [](const Folder& f,
                                 const std::string& name) { WriteBytes(f.File(name), {}); }},
        BadInputCase{"TruncatedPng",
                     [](const Folder& f, const std::string& name) {
                       std::vector<uint8_t> png = SmallPng(f);
                       png.resize(png.size() / 2);
                       WriteBytes(f.File(name), png);
                     }},
        BadInputCase{"Text",
                     [](const Folder& f, const std::string& name) {
                       std::string text = "This is a letter, not a picture.\n";
                       WriteBytes(f.File(name), std::vector<uint8_t>(text.begin(), text.end()));
                     }},
        BadInputCase{"ZeroSizePng",
                     [](const Folder& f, const std::string& name) {
                       WriteBytes(f.File(name), WithSize(SmallPng(f), 0, 4));
                     }},
        // A small file that claims 400 megapixels is refused before anything is allocated.
        BadInputCase{"HugeClaimPng",
                     [](const Folder& f, const std::string& name) {
                       WriteBytes(f.File(name), WithSize(SmallPng(f), 20000, 20000));
                     }},
        BadInputCase{"Folder",
                     [](const Folder& f, const std::string& name) {
                       ASSERT_EQ(mkdir(f.File(name).c_str(), 0755), 0);
                     }}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

struct ExistingCase {
  const char* name;
  std::string existing;  // the file there before
  std::vector<std::string> args;
  std::vector<std::string> afterForce;  // the folder's names after the same run with --force
};

void PrintTo(const ExistingCase& c, std::ostream* os) {
  *os << c.name;
}

class ExistingOutputTest : public testing::TestWithParam<ExistingCase> {};

TEST_P(ExistingOutputTest, KeptWithoutForceAndReplacedWithIt) {
  const ExistingCase& c = GetParam();
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("in.png"), Solid(40, 30, {200, 30, 30})));
  std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteBytes(folder.File(c.existing), old);
  std::vector<std::string> before = NamesIn(folder.Path());

  RunResult refused = RunConvert(folder.Path(), c.args);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(IsOneLine(refused.err)) << refused.err;
  EXPECT_NE(refused.err.find(c.existing + " already exists"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(NamesIn(folder.Path()), before);
  EXPECT_EQ(ReadBytes(folder.File(c.existing)), old);

  std::vector<std::string> forced = c.args;
  forced.push_back("--force");
  RunResult replaced = RunConvert(folder.Path(), forced);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(NamesIn(folder.Path()), c.afterForce);
  EXPECT_NE(ReadBytes(folder.File(c.existing)), old);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ExistingOutputTest,
    testing::Values(
        ExistingCase{"Bin", "KORVELIN.BIN", {"in.png"}, {"KORVELIN.BIN", "KORVELIN.PAL", "in.png"}},
        ExistingCase{"Pal", "KORVELIN.PAL", {"in.png"}, {"KORVELIN.BIN", "KORVELIN.PAL", "in.png"}},
        // DOS names match without regard to case: the existing file is the one replaced.
        ExistingCase{"PalInLowerCase",
                     "korvelin.pal",
                     {"in.png"},
                     {"KORVELIN.BIN", "in.png", "korvelin.pal"}},
        ExistingCase{"Preview",
                     "look.png",
                     {"--preview", "look.png", "in.png"},
                     {"KORVELIN.BIN", "KORVELIN.PAL", "in.png", "look.png"}}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return info.param.name; });

TEST(ProgramTest, BadUseExitsWithTwoAndWritesNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"in.png", "other.png"},
      {"--fit", "square", "in.png"},
      {"--dither", "2", "in.png"},
      {"--frobnicate", "in.png"},
      {"in.png", "--out"},
      // A preview over the picture or a show file, even with --force.
      {"--force", "--preview", "in.png", "in.png"},
      {"--force", "--preview", "./korvelin.pal", "in.png"},
      {"--force", "--preview", "KORVELIN.BIN", "--out", ".", "in.png"},
  };
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("in.png"), Solid(40, 30, {200, 30, 30})));
  std::vector<uint8_t> picture = ReadBytes(folder.File("in.png"));
  for (const auto& args : cases) {
    RunResult run = RunConvert(folder.Path(), args);
    EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"in.png"});
    EXPECT_EQ(ReadBytes(folder.File("in.png")), picture);
  }
}

// The input read once: a pipe through /dev/stdin and a FIFO whose writer has finished give the
// pair the file itself gives. A second read would find the pipe empty, or wait for ever for a
// second writer to the FIFO: timeout ends that.
TEST(ProgramTest, APipeOrAFifoIsReadAsTheFileIs) {
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("in.png"), FlatBlocks()));
  ASSERT_EQ(mkdir(folder.File("file").c_str(), 0700), 0);
  ASSERT_EQ(RunConvert(folder.Path(), {"--out", "file", "in.png"}).exitCode, 0);
  const std::pair<const char*, const char*> cases[] = {
      {"pipe", "cat in.png | timeout 20 \"$0\" --out pipe /dev/stdin"},
      {"fifo", "mkfifo f && { cat in.png > f & } && timeout 20 \"$0\" --out fifo f"},
  };
  for (const auto& [name, command] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(mkdir(folder.File(name).c_str(), 0700), 0);
    RunResult run = RunProgram("/bin/sh", folder.Path(), {"-c", command, KORVELIN_CONVERT_BINARY});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* file : {"/KORVELIN.BIN", "/KORVELIN.PAL"}) {
      EXPECT_EQ(ReadBytes(folder.File(name + std::string(file))),
                ReadBytes(folder.File("file" + std::string(file))));
    }
  }
}

TEST(ProgramTest, AMissingOutFolderIsRefused) {
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("in.png"), Solid(40, 30, {200, 30, 30})));
  RunResult run = RunConvert(folder.Path(), {"--out", "nowhere", "in.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(IsOneLine(run.err)) << run.err;
  EXPECT_NE(run.err.find("nowhere"), std::string::npos) << run.err;
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"in.png"});
}

// Writes that fail once the picture is converted, even with --force: the old pair stays as it
// was and no temporary file is left.
TEST(ProgramTest, AFailedWriteLeavesTheOldPairWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* blocker;  // a folder made in the way, or null
  };
  const Case cases[] = {
      {"palette name taken by a folder", {"--force", "in.png"}, "korvelin.pal"},
      {"preview into a missing folder",
       {"--force", "--preview", "nowhere/look.png", "in.png"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    ASSERT_TRUE(WritePng(folder.File("in.png"), Solid(40, 30, {200, 30, 30})));
    WriteBytes(folder.File("KORVELIN.BIN"), kOldBin);
    if (c.blocker != nullptr) {
      ASSERT_EQ(mkdir(folder.File(c.blocker).c_str(), 0755), 0);
    } else {
      WriteBytes(folder.File("KORVELIN.PAL"), kOldPal);
    }
    std::vector<std::string> before = NamesIn(folder.Path());

    RunResult run = RunConvert(folder.Path(), c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_EQ(NamesIn(folder.Path()), before);
    EXPECT_EQ(ReadBytes(folder.File("KORVELIN.BIN")), kOldBin);
  }
}

}  // namespace
}  // namespace convert_test
