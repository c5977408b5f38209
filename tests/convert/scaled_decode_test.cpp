// A large photo decoded only as far as its fit needs: JPEG by a half, a quarter or an eighth,
// a still WebP to any size, other formats whole; the size asked for is upright, so an EXIF turn
// swaps it, and the picture is the same picture at every scale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codecs/convert.h"
#include "codecs/read_picture.h"
#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using picture::Fit;
using picture::LeastSize;

constexpr int kWidth = 2000, kHeight = 1000;
// The stored picture's quarters: top left, top right, bottom left, bottom right.
constexpr Rgb kRed = {220, 30, 30}, kGreen = {30, 220, 30}, kBlue = {30, 30, 220},
              kYellow = {220, 220, 30};

picture::RgbaImage Quarters() {
  picture::RgbaImage image = Solid(kWidth, kHeight, kRed);
  FillRect(image, kWidth / 2, 0, kWidth / 2, kHeight / 2, kGreen);
  FillRect(image, 0, kHeight / 2, kWidth / 2, kHeight / 2, kBlue);
  FillRect(image, kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, kYellow);
  return image;
}

enum class Format { kJpeg, kWebp, kPng };

struct DecodeCase {
  const char* name;
  Format format;
  int orientation;    // EXIF orientation of a JPEG; 1 writes none
  LeastSize least;    // upright
  int width, height;  // upright, as decoded
  Rgb quarters[4];    // upright
};

bool WriteQuarters(const std::string& path, Format format, int orientation) {
  picture::RgbaImage image = Quarters();
  if (format == Format::kPng) return WritePng(path, image);
  if (format == Format::kWebp) return WriteWebp(path, image);
  if (!WriteJpeg(path, image)) return false;
  if (orientation != 1) WriteBytes(path, WithExifSegment(ReadBytes(path), orientation));
  return true;
}

class ScaledDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(ScaledDecodeTest, GivesTheSmallestSizeOfferedThatIsLargeEnough) {
  const DecodeCase& c = GetParam();
  Folder folder;
  std::string path = folder.File("photo");
  ASSERT_TRUE(WriteQuarters(path, c.format, c.orientation));
  picture::LoadedPicture file;
  picture::RgbaImage image;
  std::string error;
  ASSERT_TRUE(picture::LoadPicture(path, file, error)) << error;
  ASSERT_TRUE(picture::DecodePicture(file, image, error, c.least)) << error;
  ASSERT_EQ(image.width, c.width);
  ASSERT_EQ(image.height, c.height);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const uint8_t* pixel = image.Pixel((quarter % 2 * 2 + 1) * image.width / 4,
                                       (quarter / 2 * 2 + 1) * image.height / 4);
    const Rgb& want = c.quarters[quarter];
    EXPECT_NEAR(pixel[0], want.r, 6) << "quarter " << quarter;
    EXPECT_NEAR(pixel[1], want.g, 6) << "quarter " << quarter;
    EXPECT_NEAR(pixel[2], want.b, 6) << "quarter " << quarter;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaledDecodeTest,
    testing::Values(
        DecodeCase{"JpegWhole", Format::kJpeg, 1, {}, 2000, 1000, {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{
            "JpegQuarter", Format::kJpeg, 1, {300, 100}, 500, 250, {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{"JpegEighthExactly",
                   Format::kJpeg,
                   1,
                   {250, 125},
                   250,
                   125,
                   {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{"JpegOneMoreThanAnEighth",
                   Format::kJpeg,
                   1,
                   {251, 125},
                   500,
                   250,
                   {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{"JpegLargerThanItIs",
                   Format::kJpeg,
                   1,
                   {3000, 10},
                   2000,
                   1000,
                   {kRed, kGreen, kBlue, kYellow}},
        // Turned a quarter clockwise, upright 1000×2000: 300 wide asks for 300 of the stored
        // height, more than its eighth or its quarter.
        DecodeCase{
            "JpegTurned", Format::kJpeg, 6, {300, 100}, 500, 1000, {kBlue, kRed, kYellow, kGreen}},
        DecodeCase{
            "WebpByWidth", Format::kWebp, 1, {300, 100}, 300, 150, {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{
            "WebpByHeight", Format::kWebp, 1, {300, 201}, 402, 201, {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{"WebpWhole", Format::kWebp, 1, {}, 2000, 1000, {kRed, kGreen, kBlue, kYellow}},
        DecodeCase{
            "PngWhole", Format::kPng, 1, {300, 100}, 2000, 1000, {kRed, kGreen, kBlue, kYellow}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  int width, height, orientation;  // as stored
  Fit fit;
  LeastSize least;
};

class LeastForFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(LeastForFitTest, IsTwiceTheScreenOverThePartShown) {
  const FitCase& c = GetParam();
  picture::LoadedPicture file;
  file.width = c.width;
  file.height = c.height;
  file.orientation = c.orientation;
  LeastSize least = picture::LeastForFit(file, c.fit);
  EXPECT_EQ(least.width, c.least.width);
  EXPECT_EQ(least.height, c.least.height);
}

INSTANTIATE_TEST_SUITE_P(Fits, LeastForFitTest,
                         testing::Values(
                             // A third of a 4:1 picture's width fills the 4:3 screen's 320 columns.
                             FitCase{"WideCover", 4000, 1000, 1, Fit::kCover, {1920, 400}},
                             FitCase{"WideContain", 4000, 1000, 1, Fit::kContain, {640, 134}},
                             FitCase{"WideStretch", 4000, 1000, 1, Fit::kStretch, {640, 400}},
                             FitCase{"TallCover", 1000, 4000, 1, Fit::kCover, {640, 2134}},
                             FitCase{"TallTurnedIsWide", 1000, 4000, 6, Fit::kCover, {1920, 400}},
                             FitCase{"FourByThree", 1600, 1200, 1, Fit::kCover, {640, 400}}),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace convert_test
