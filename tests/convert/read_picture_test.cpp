// Reading each format the converter reads into RGBA, transparency laid over black, and every
// other file refused, by its signature or by what the format's library finds.
#include "codecs/read_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "tests/convert/convert_fixture.h"

namespace convert_test {
namespace {

using WriteFunction = bool (*)(const std::string&, const picture::RgbaImage&);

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

  picture::RgbaImage image;
  std::string error;
  ASSERT_TRUE(picture::ReadPicture(path, image, error)) << error;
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
                                         FormatCase{"p.jpg", WriteJpeg, 3},
                                         FormatCase{"p.webp", WriteWebp, 0},
                                         FormatCase{"p.gif", nullptr, 0}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.file).substr(2);
                         });

TEST(ReadPictureTest, TransparencyIsLaidOverBlack) {
  Folder folder;
  picture::RgbaImage image = Solid(3, 1, {200, 100, 50});
  image.Pixel(1, 0)[3] = 128;
  image.Pixel(2, 0)[3] = 0;
  ASSERT_TRUE(WritePng(folder.File("alpha.png"), image));

  picture::RgbaImage read;
  std::string error;
  ASSERT_TRUE(picture::ReadPicture(folder.File("alpha.png"), read, error)) << error;
  const uint8_t expected[3][4] = {{200, 100, 50, 255}, {100, 50, 25, 255}, {0, 0, 0, 255}};
  for (int x = 0; x < 3; ++x) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(read.Pixel(x, 0)[c], expected[x][c], 1) << x;
  }
}

// A 16-bit greyscale PNG of one pixel, with the chunk that says how its values are coded.
enum class Gamma { kNone, kSrgb, kGamma22, kLinear };

bool WriteGrey16Png(const std::string& path, uint16_t grey, Gamma gamma) {
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_IHDR(png, info, 1, 1, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (gamma == Gamma::kSrgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (gamma == Gamma::kGamma22) png_set_gAMA_fixed(png, info, 45455);
    if (gamma == Gamma::kLinear) png_set_gAMA_fixed(png, info, PNG_FP_1);
    png_write_info(png, info);
    uint8_t row[2] = {uint8_t(grey >> 8), uint8_t(grey & 0xff)};
    png_write_row(png, row);
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return fclose(out) == 0 && written;
}

// Grey 0x8080 is a mid grey in sRGB: without a chunk saying otherwise it is read so, as viewers
// show it; a file that says its values are linear light is brightened as it says.
TEST(ReadPictureTest, SixteenBitPngsAreSrgbUnlessTheySayOtherwise) {
  const std::pair<Gamma, int> cases[] = {
      {Gamma::kNone, 128}, {Gamma::kSrgb, 128}, {Gamma::kGamma22, 128}, {Gamma::kLinear, 186}};
  for (const auto& [gamma, expected] : cases) {
    SCOPED_TRACE(int(gamma));
    Folder folder;
    ASSERT_TRUE(WriteGrey16Png(folder.File("grey.png"), 0x8080, gamma));
    picture::RgbaImage read;
    std::string error;
    ASSERT_TRUE(picture::ReadPicture(folder.File("grey.png"), read, error)) << error;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(read.pixels[c], expected, 2);
  }
}

// Stripes of a colour each, so that a row out of place shows; interlaced rows come in four
// passes.
TEST(ReadPictureTest, GifRowsComeBackInPlaceInterlacedOrNot) {
  const Rgb stripes[] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}};
  picture::RgbaImage image = Solid(6, 13, {0, 0, 0});
  for (int y = 0; y < 13; ++y) FillRect(image, 0, y, 6, 1, stripes[y % 5]);
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    Folder folder;
    ASSERT_TRUE(WriteGif(folder.File("s.gif"), image, interlaced));
    picture::RgbaImage read;
    std::string error;
    ASSERT_TRUE(picture::ReadPicture(folder.File("s.gif"), read, error)) << error;
    EXPECT_EQ(read.pixels, image.pixels);
  }
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
  return std::vector<uint8_t>(bytes);
}

std::vector<uint8_t> Text(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A 16-bit greyscale PGM, which crashed a decoder once, and formats that are not read: refused
// by their signature, the message naming what is read.
TEST(ReadPictureTest, OtherFormatsAreRefusedByTheirSignature) {
  Folder folder;
  picture::RgbaImage small = Solid(8, 8, {10, 20, 30});
  ASSERT_TRUE(WriteBmp(folder.File("p.bmp"), small));
  ASSERT_TRUE(WriteTga(folder.File("p.tga"), small));
  std::vector<uint8_t> pgm = Text("P5\n300 300\n65535\n");
  for (int i = 0; i < 90000; ++i) pgm.insert(pgm.end(), {0x80, 0x00});
  WriteBytes(folder.File("p16.pgm"), pgm);
  WriteBytes(folder.File("letter.txt"), Text("This is a letter, not a picture.\n"));
  WriteBytes(folder.File("empty"), {});
  // A signature alone, or a RIFF file that is not WebP.
  WriteBytes(folder.File("riff.wav"), Text("RIFF\x04\0\0\0WAVE"));
  for (const char* name : {"p.bmp", "p.tga", "p16.pgm", "letter.txt", "empty", "riff.wav"}) {
    SCOPED_TRACE(name);
    picture::RgbaImage image;
    std::string error;
    EXPECT_FALSE(picture::ReadPicture(folder.File(name), image, error));
    EXPECT_NE(error.find("not a picture this tool reads (it reads PNG, JPEG, GIF and WebP)"),
              std::string::npos)
        << error;
  }
}

// Files of a format that is read but whose contents are hostile or broken: each refused with
// a reason, and never a read or write outside a buffer (the sanitized build checks).
TEST(ReadPictureTest, DamagedFilesAreRefusedWithAReason) {
  Folder folder;
  picture::RgbaImage picture = Solid(24, 16, {200, 120, 40});
  ASSERT_TRUE(WriteJpeg(folder.File("whole.jpg"), picture));
  ASSERT_TRUE(WriteWebp(folder.File("whole.webp"), picture));
  ASSERT_TRUE(WriteGif(folder.File("whole.gif"), picture, false));
  ASSERT_TRUE(WritePng(folder.File("whole.png"), picture));
  auto half = [&](const char* name) {
    std::vector<uint8_t> bytes = ReadBytes(folder.File(name));
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  std::vector<uint8_t> noColours = OnePixelGif({1, 2, 3});
  noColours[10] = 0;  // no global colour table; the image has none either
  noColours.erase(noColours.begin() + 13, noColours.begin() + 19);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      // A Huffman table whose counts run past its end: once a write out of bounds elsewhere.
      {"dht.jpg", Bytes({0xff, 0xd8, 0xff, 0xc4, 0x00, 0xff, 0x00, 0x18, 0xff}),
       "JPEG header is damaged"},
      {"half.jpg", half("whole.jpg"), "damaged"},
      {"half.webp", half("whole.webp"), "damaged"},
      {"half.gif", half("whole.gif"), "damaged"},
      {"half.png", half("whole.png"), "damaged or cut short"},
      {"nocolours.gif", noColours, "no colour map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(folder.File(c.name), c.bytes);
    picture::RgbaImage image;
    std::string error;
    EXPECT_FALSE(picture::ReadPicture(folder.File(c.name), image, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

// A PNG of the colour with the size in its header changed; the data stays as it was.
std::vector<uint8_t> PngClaiming(const Folder& folder, uint32_t width, uint32_t height) {
  EXPECT_TRUE(WritePng(folder.File("base.png"), Solid(4, 4, {1, 2, 3})));
  std::vector<uint8_t> png = ReadBytes(folder.File("base.png"));
  for (int i = 0; i < 4; ++i) {
    png.at(16 + i) = uint8_t(width >> (24 - 8 * i));
    png.at(20 + i) = uint8_t(height >> (24 - 8 * i));
  }
  return png;
}

// Probing says what is wrong: a folder, no pixels, a size out of range, before any decoding.
TEST(ReadPictureTest, RefusalsSayWhatIsWrong) {
  Folder folder;
  ASSERT_EQ(mkdir(folder.File("folder.png").c_str(), 0755), 0);
  WriteBytes(folder.File("line.png"), PngClaiming(folder, 100'000'000, 1));
  WriteBytes(folder.File("huge.png"), PngClaiming(folder, 20000, 20000));
  WriteBytes(folder.File("none.png"), PngClaiming(folder, 0, 4));
  const std::pair<const char*, const char*> cases[] = {
      {"folder.png", "it is a folder"},
      {"line.png", "its size 100000000x1 is out of range"},
      {"huge.png", "its size 20000x20000 is out of range"},
      {"none.png", "has no pixels"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    picture::LoadedPicture file;
    EXPECT_FALSE(picture::LoadPicture(folder.File(name), file, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace convert_test
