// Photos as phones and other programs write them: turned upright by their EXIF orientation,
// in CMYK or YCCK, animated (the first frame is the picture), and the files and sizes refused
// before they are read or decoded, each with the words that say why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstdlib>
#include <tuple>

#include "codecs/read_picture.h"
#include "tests/convert/convert_fixture.h"

// jpeglib.h uses FILE without declaring it.
// clang-format off
#include <stdio.h>
#include <jpeglib.h>
// clang-format on

namespace convert_test {
namespace {

constexpr int kCell = 16;  // whole JPEG blocks, so that each cell keeps its colour

const Rgb kCells[] = {{230, 20, 20},  {20, 230, 20},  {20, 20, 230},
                      {230, 230, 20}, {20, 230, 230}, {230, 20, 230}};
enum Cell { A, B, C, D, E, F };

// The stored picture: two cells wide, three tall, A B / C D / E F.
picture::RgbaImage StoredCells() {
  picture::RgbaImage image = Solid(2 * kCell, 3 * kCell, {0, 0, 0});
  for (int cell = 0; cell < 6; ++cell) {
    FillRect(image, (cell % 2) * kCell, (cell / 2) * kCell, kCell, kCell, kCells[cell]);
  }
  return image;
}

std::vector<uint8_t> BigEndian(uint32_t value) {
  return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// The PNG with an eXIf chunk put right after its IHDR.
std::vector<uint8_t> WithExifChunk(std::vector<uint8_t> png, int orientation) {
  std::vector<uint8_t> body = {'e', 'X', 'I', 'f'};
  std::vector<uint8_t> tiff = TiffWithOrientation(orientation);
  body.insert(body.end(), tiff.begin(), tiff.end());
  uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
  std::vector<uint8_t> chunk = BigEndian(uint32_t(tiff.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  std::vector<uint8_t> check = BigEndian(crc);
  chunk.insert(chunk.end(), check.begin(), check.end());
  constexpr size_t kAfterIhdr = 8 + 25;  // signature, then IHDR's length, type, 13 bytes, CRC
  png.insert(png.begin() + kAfterIhdr, chunk.begin(), chunk.end());
  return png;
}

// The WebP with an EXIF chunk, put in by libwebp's muxer.
std::vector<uint8_t> WebpWithExif(const std::vector<uint8_t>& webp, int orientation) {
  WebPData image = {webp.data(), webp.size()};
  WebPMux* mux = WebPMuxCreate(&image, 1);
  std::vector<uint8_t> tiff = TiffWithOrientation(orientation);
  WebPData exif = {tiff.data(), tiff.size()};
  WebPData assembled = {nullptr, 0};
  EXPECT_EQ(WebPMuxSetChunk(mux, "EXIF", &exif, 1), WEBP_MUX_OK);
  EXPECT_EQ(WebPMuxAssemble(mux, &assembled), WEBP_MUX_OK);
  std::vector<uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return bytes;
}

void ExpectColourNear(const uint8_t* pixel, Rgb colour, int tolerance, const std::string& where) {
  EXPECT_LE(std::abs(pixel[0] - colour.r), tolerance) << where;
  EXPECT_LE(std::abs(pixel[1] - colour.g), tolerance) << where;
  EXPECT_LE(std::abs(pixel[2] - colour.b), tolerance) << where;
}

// The upright picture's cells, written out by hand for each orientation, row by row.
struct OrientationCase {
  int orientation;
  int columns;
  std::vector<Cell> cells;
};

// JPEG and PNG, as browsers do; a WebP's EXIF is left unused, as browsers leave it.
TEST(PhotoTest, EachExifOrientationIsTurnedUpright) {
  const OrientationCase cases[] = {
      {1, 2, {A, B, C, D, E, F}}, {2, 2, {B, A, D, C, F, E}}, {3, 2, {F, E, D, C, B, A}},
      {4, 2, {E, F, C, D, A, B}}, {5, 3, {A, C, E, B, D, F}}, {6, 3, {E, C, A, F, D, B}},
      {7, 3, {F, D, B, E, C, A}}, {8, 3, {B, D, F, A, C, E}},
  };
  Folder folder;
  ASSERT_TRUE(WriteJpeg(folder.File("plain.jpg"), StoredCells()));
  ASSERT_TRUE(WritePng(folder.File("plain.png"), StoredCells()));
  ASSERT_TRUE(WriteWebp(folder.File("plain.webp"), StoredCells()));
  std::vector<uint8_t> jpeg = ReadBytes(folder.File("plain.jpg"));
  std::vector<uint8_t> png = ReadBytes(folder.File("plain.png"));
  std::vector<uint8_t> webp = ReadBytes(folder.File("plain.webp"));
  for (const OrientationCase& c : cases) {
    const OrientationCase asStored = {c.orientation, 2, {A, B, C, D, E, F}};
    std::string number = std::to_string(c.orientation);
    const std::tuple<std::string, std::vector<uint8_t>, const OrientationCase*> files[] = {
        {"o" + number + ".jpg", WithExifSegment(jpeg, c.orientation), &c},
        {"o" + number + ".png", WithExifChunk(png, c.orientation), &c},
        {"o" + number + ".webp", WebpWithExif(webp, c.orientation), &asStored}};
    for (const auto& [name, bytes, expected] : files) {
      SCOPED_TRACE(name);
      WriteBytes(folder.File(name), bytes);
      picture::RgbaImage image;
      std::string error;
      ASSERT_TRUE(picture::ReadPicture(folder.File(name), image, error)) << error;
      int columns = expected->columns, rows = 6 / columns;
      ASSERT_EQ(image.width, columns * kCell);
      ASSERT_EQ(image.height, rows * kCell);
      for (size_t i = 0; i < expected->cells.size(); ++i) {
        int x = int(i) % columns * kCell + kCell / 2, y = int(i) / columns * kCell + kCell / 2;
        ExpectColourNear(image.Pixel(x, y), kCells[expected->cells[i]], 8,
                         "cell " + std::to_string(i));
      }
    }
  }
}

// Written with libjpeg, which marks CMYK and YCCK files as Adobe's programs do.
bool WriteInkJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& cmyk,
                  J_COLOR_SPACE stored) {
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, stored);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&cmyk[size_t(info.next_scanline) * size_t(width) * 4]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return fclose(out) == 0;
}

// Inks as stored, inverted (255 is no ink): each colour is its stored ink times stored black.
TEST(PhotoTest, CmykAndYcckJpegsAreReadAsBrowsersReadThem) {
  struct Ink {
    uint8_t c, m, y, k;
    Rgb shown;
  };
  const Ink inks[] = {{255, 0, 0, 255, {255, 0, 0}},
                      {0, 255, 255, 255, {0, 255, 255}},
                      {255, 255, 255, 128, {128, 128, 128}},
                      {200, 100, 50, 255, {200, 100, 50}}};
  std::vector<uint8_t> cmyk;
  for (int y = 0; y < kCell; ++y) {
    for (const Ink& ink : inks) {
      for (int x = 0; x < kCell; ++x) cmyk.insert(cmyk.end(), {ink.c, ink.m, ink.y, ink.k});
    }
  }
  Folder folder;
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
    ASSERT_TRUE(WriteInkJpeg(folder.File("inks.jpg"), 4 * kCell, kCell, cmyk, stored));
    picture::RgbaImage image;
    std::string error;
    ASSERT_TRUE(picture::ReadPicture(folder.File("inks.jpg"), image, error)) << error;
    ASSERT_EQ(image.width, 4 * kCell);
    for (int i = 0; i < 4; ++i) {
      ExpectColourNear(image.Pixel(i * kCell + kCell / 2, kCell / 2), inks[i].shown, 6,
                       "ink " + std::to_string(i));
    }
  }
}

// Two frames, red then blue: the red one is the picture.
std::vector<uint8_t> AnimatedWebp() {
  constexpr int kSide = 8;
  WebPAnimEncoderOptions options;
  EXPECT_TRUE(WebPAnimEncoderOptionsInit(&options));
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(kSide, kSide, &options);
  WebPConfig config;
  EXPECT_TRUE(WebPConfigInit(&config));
  config.lossless = 1;
  int timestamp = 0;
  for (Rgb colour : {Rgb{250, 0, 0}, Rgb{0, 0, 250}}) {
    picture::RgbaImage frame = Solid(kSide, kSide, colour);
    WebPPicture picture;
    EXPECT_TRUE(WebPPictureInit(&picture));
    picture.use_argb = 1;
    picture.width = picture.height = kSide;
    EXPECT_TRUE(WebPPictureImportRGBA(&picture, frame.pixels.data(), kSide * 4));
    EXPECT_TRUE(WebPAnimEncoderAdd(encoder, &picture, timestamp, &config));
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  EXPECT_TRUE(WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr));
  WebPData data = {nullptr, 0};
  EXPECT_TRUE(WebPAnimEncoderAssemble(encoder, &data));
  std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return bytes;
}

// One pixel, two images: red (index 0), then blue (index 1).
std::vector<uint8_t> AnimatedGif() {
  // clang-format off
  return {
      'G', 'I', 'F', '8', '9', 'a',
      1, 0, 1, 0, 0x80, 0, 0,             // screen 1×1, a colour table of two entries
      250, 0, 0, 0, 0, 250,
      0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0,    // the first image: clear, index 0, end
      2, 2, 0x44, 0x01, 0,
      0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0,    // the second: clear, index 1, end
      2, 2, 0x4c, 0x01, 0,
      0x3b,
  };
  // clang-format on
}

TEST(PhotoTest, AnAnimationGivesItsFirstFrame) {
  Folder folder;
  const std::pair<const char*, std::vector<uint8_t>> files[] = {{"moving.webp", AnimatedWebp()},
                                                                {"moving.gif", AnimatedGif()}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteBytes(folder.File(name), bytes);
    picture::RgbaImage image;
    std::string error;
    ASSERT_TRUE(picture::ReadPicture(folder.File(name), image, error)) << error;
    ExpectColourNear(image.Pixel(0, 0), {250, 0, 0}, 0, name);
  }
}

// A file too large is refused from its size: the message gives the size, which only the file
// system knows before the file is read. Links and a file cut short at its start say what they
// are.
TEST(PhotoTest, FilesThatAreNotReadSayWhy) {
  Folder folder;
  int fd = open(folder.File("huge.jpg").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, (off_t{1} << 30) + 1), 0);  // sparse: nothing is written
  close(fd);
  WriteBytes(folder.File("three.jpg"), {0xff, 0xd8, 0xff});
  ASSERT_EQ(symlink("loop.jpg", folder.File("loop.jpg").c_str()), 0);
  ASSERT_EQ(symlink("missing.jpg", folder.File("dangling.jpg").c_str()), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"huge.jpg", "the file is 1025 MiB, more than the 1024 MiB that are read"},
      {"three.jpg", "its JPEG header is damaged (cut short"},
      {"loop.jpg", "it is a link loop"},
      {"dangling.jpg", "it is a link to nothing"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    picture::RgbaImage image;
    std::string error;
    EXPECT_FALSE(picture::ReadPicture(folder.File(name), image, error));
    std::string expected = "cannot read " + folder.File(name) + ": " + reason;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace convert_test
