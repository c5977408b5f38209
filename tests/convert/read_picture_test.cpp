// Reading each supported format into RGBA, and transparency laid over black.
#include "tools/convert/read_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using WriteFunction = bool (*)(const std::string&, const convert::RgbaImage&);

struct FormatCase {
  const char* file;
  WriteFunction write;  // null: the GIF, written from bytes
  int tolerance;        // JPEG is lossy
};

class ReadFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ReadFormatTest, GivesTheSizeAndColoursOfThePicture) {
  const FormatCase& format = GetParam();
  Folder folder;
  std::string path = folder.File(format.file);
  Rgb colour = {200, 120, 40};
  int width = 1, height = 1;
  if (format.write != nullptr) {
    width = 24, height = 16;
    ASSERT_TRUE(format.write(path, Solid(width, height, colour)));
  } else {
    WriteBytes(path, OnePixelGif(colour));
  }

  convert::RgbaImage image;
  std::string error;
  ASSERT_TRUE(convert::ReadPicture(path, image, error)) << error;
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_EQ(image.pixels.size(), size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = image.Pixel(x, y);
      EXPECT_LE(std::abs(pixel[0] - colour.r), format.tolerance) << x << "," << y;
      EXPECT_LE(std::abs(pixel[1] - colour.g), format.tolerance) << x << "," << y;
      EXPECT_LE(std::abs(pixel[2] - colour.b), format.tolerance) << x << "," << y;
      EXPECT_EQ(pixel[3], 255);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadFormatTest,
                         testing::Values(FormatCase{"p.png", WritePng, 0},
                                         FormatCase{"p.bmp", WriteBmp, 0},
                                         FormatCase{"p.tga", WriteTga, 0},
                                         FormatCase{"p.jpg", WriteJpeg, 3},
                                         FormatCase{"p.gif", nullptr, 0}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.file).substr(2);
                         });

TEST(ReadPictureTest, TransparencyIsLaidOverBlack) {
  Folder folder;
  convert::RgbaImage image = Solid(3, 1, {200, 100, 50});
  image.Pixel(1, 0)[3] = 128;
  image.Pixel(2, 0)[3] = 0;
  ASSERT_TRUE(WritePng(folder.File("alpha.png"), image));

  convert::RgbaImage read;
  std::string error;
  ASSERT_TRUE(convert::ReadPicture(folder.File("alpha.png"), read, error)) << error;
  const uint8_t expected[3][4] = {{200, 100, 50, 255}, {100, 50, 25, 255}, {0, 0, 0, 255}};
  for (int x = 0; x < 3; ++x) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(read.Pixel(x, 0)[c], expected[x][c], 1) << x;
  }
}

}  // namespace
}  // namespace convert_test
