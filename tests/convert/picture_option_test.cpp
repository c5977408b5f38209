// korvelin --picture: a photo shows exactly as the files korvelin-convert writes from it with the
// same settings, a folder is used as it is, and a photo that cannot be read stops the program
// before the show with nothing written.
#include <gtest/gtest.h>

#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

// Long enough to fade the picture in and show every colour of the palette at the end.
const std::vector<std::string> kShortShow = {"--headless", "--key-at", "0", "--max-retraces",
                                             "120"};
constexpr int kExitStopped = 3;

std::vector<std::string> With(std::vector<std::string> args, const std::string& capture) {
  args.insert(args.end(), kShortShow.begin(), kShortShow.end());
  args.insert(args.end(), {"--capture", capture});
  return args;
}

// A picture with flat blocks and a gradient, so that both fit and dithering change the result.
picture::RgbaImage Photo() {
  picture::RgbaImage image = Solid(500, 260, {20, 40, 200});
  FillRect(image, 0, 0, 120, 260, {250, 200, 30});
  for (int x = 0; x < 500; ++x) FillRect(image, x, 200, 1, 60, {uint8_t(x / 2), 90, 40});
  return image;
}

struct SettingsCase {
  const char* name;
  std::vector<std::string> settings;  // given to both programs
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureOptionTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(PictureOptionTest, APhotoShowsAsTheConvertersFilesShow) {
  Folder photoFolder, converted, run;
  ASSERT_TRUE(WritePng(photoFolder.File("photo.png"), Photo()));
  std::vector<std::string> convertArgs = GetParam().settings;
  convertArgs.insert(convertArgs.end(), {"--out", converted.Path(), photoFolder.File("photo.png")});
  ASSERT_EQ(RunConvert(photoFolder.Path(), convertArgs).exitCode, 0);

  std::vector<std::string> photoArgs = GetParam().settings;
  photoArgs.insert(photoArgs.end(), {"--picture", photoFolder.File("photo.png")});
  ProgramResult fromPhoto =
      RunProgram(KORVELIN_BINARY, run.Path(), With(photoArgs, run.File("photo.raw")));
  ProgramResult fromFolder = RunProgram(KORVELIN_BINARY, run.Path(),
                                        With({"--picture", converted.Path()}, run.File("dir.raw")));
  ASSERT_EQ(fromPhoto.exitCode, kExitStopped) << fromPhoto.err;
  ASSERT_EQ(fromFolder.exitCode, kExitStopped) << fromFolder.err;
  std::vector<uint8_t> photoCapture = ReadBytes(run.File("photo.raw"));
  ASSERT_EQ(photoCapture.size(), 120u * (1 + 64000 + 768));
  EXPECT_TRUE(photoCapture == ReadBytes(run.File("dir.raw")));
  // The photo was converted in memory: the folder the show ran in holds only the captures.
  EXPECT_EQ(NamesIn(run.Path()), (std::vector<std::string>{"dir.raw", "photo.raw"}));
}

INSTANTIATE_TEST_SUITE_P(Settings, PictureOptionTest,
                         testing::Values(SettingsCase{"Defaults", {}},
                                         SettingsCase{"ContainUndithered",
                                                      {"--fit", "contain", "--dither=0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureOption, APhotoThatCannotBeReadStopsBeforeTheShow) {
  Folder folder;
  WriteBytes(folder.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  for (const char* name : {"broken.png", "missing.jpg"}) {
    ProgramResult result =
        RunProgram(KORVELIN_BINARY, folder.Path(),
                   {"--headless", "--key-at", "0", "--picture", name, "--record", "show.gif"});
    EXPECT_EQ(result.exitCode, 1) << name;
    EXPECT_EQ(result.out, "") << name;  // the show never started: no closing text
    EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"broken.png"});
}

TEST(PictureOption, AnOutputOverThePhotoIsBadUse) {
  Folder folder;
  ASSERT_TRUE(WritePng(folder.File("photo.png"), Photo()));
  std::vector<uint8_t> photo = ReadBytes(folder.File("photo.png"));
  ProgramResult result = RunProgram(KORVELIN_BINARY, folder.Path(),
                                    {"--headless", "--key-at", "0", "--picture", "photo.png",
                                     "--capture", folder.File("photo.png")});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_NE(result.err.find("would replace the picture"), std::string::npos) << result.err;
  EXPECT_TRUE(ReadBytes(folder.File("photo.png")) == photo);
}

TEST(PictureOption, SettingsWithoutAPhotoAreBadUse) {
  Folder folder;
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--fit", "contain"},
                                             {"--picture", folder.Path(), "--dither", "0"},
                                             {"--picture", "a.png", "--fit", "square"},
                                             {"--picture", "a.png", "--dither", "2"},
                                             {"--sample", "--picture", folder.Path()}}) {
    args.insert(args.end(), {"--headless", "--key-at", "0"});
    ProgramResult result = RunProgram(KORVELIN_BINARY, folder.Path(), args);
    EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace convert_test
