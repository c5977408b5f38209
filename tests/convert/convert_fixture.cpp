// Picture files and a child process for the converter's tests.
#include "tests/convert/convert_fixture.h"

#include <gif_lib.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <webp/encode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "stb_image_write.h"

namespace convert_test {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator lists entries in no set order, so the sort is what lets tests compare whole
  // lists with ==. It goes by byte value: KORVELIN.PAL comes before blue.png.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty vector, just as an empty file does.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

picture::RgbaImage Solid(int width, int height, Rgb colour) {
  picture::RgbaImage image;
  image.width = width;
  image.height = height;
  // The buffer must have its full size before FillRect writes through Pixel. Widening to size_t
  // first keeps the product out of int arithmetic.
  image.pixels.resize(size_t(width) * size_t(height) * 4);
  FillRect(image, 0, 0, width, height, colour);
  return image;
}

// Nothing is clipped, so the rectangle must lie within the image; a width or height of zero or
// less fills nothing.
void FillRect(picture::RgbaImage& image, int x, int y, int width, int height, Rgb colour) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      uint8_t* pixel = image.Pixel(column, row);
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
      pixel[3] = 255;
    }
  }
}

bool WritePng(const std::string& path, const picture::RgbaImage& image) {
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4) != 0;
}

bool WriteJpeg(const std::string& path, const picture::RgbaImage& image) {
  // JPEG is lossy even at quality 95, so colours read back can differ slightly from the image's.
  return stbi_write_jpg(path.c_str(), image.width, image.height, 4, image.pixels.data(), 95) != 0;
}

bool WriteBmp(const std::string& path, const picture::RgbaImage& image) {
  return stbi_write_bmp(path.c_str(), image.width, image.height, 4, image.pixels.data()) != 0;
}

bool WriteTga(const std::string& path, const picture::RgbaImage& image) {
  return stbi_write_tga(path.c_str(), image.width, image.height, 4, image.pixels.data()) != 0;
}

bool WriteWebp(const std::string& path, const picture::RgbaImage& image) {
  uint8_t* encoded = nullptr;
  size_t size = WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height,
                                       image.width * 4, &encoded);
  if (size == 0) return false;
  // The vector copies the encoded bytes; libwebp's own buffer still has to go back through
  // WebPFree.
  WriteBytes(path, std::vector<uint8_t>(encoded, encoded + size));
  WebPFree(encoded);
  return true;
}

// Colours enter the table in order of first appearance, found by linear search, and alpha is
// ignored.
bool WriteGif(const std::string& path, const picture::RgbaImage& image, bool interlaced) {
  std::vector<Rgb> colours;
  std::vector<GifPixelType> indices;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    Rgb colour = {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    size_t index = 0;
    while (index < colours.size() && memcmp(&colours[index], &colour, 3) != 0) ++index;
    if (index == colours.size()) colours.push_back(colour);
    // The 257th distinct colour gets index 256, which would wrap to 0 in a one-byte GifPixelType.
    // Returning here comes before the map is allocated or the file opened, so there is nothing to
    // release.
    if (index > 255) return false;
    indices.push_back(GifPixelType(index));
  }
  // giflib takes only power-of-two table sizes, so the map has 256 entries however few colours are
  // used.
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (size_t i = 0; i < colours.size(); ++i) {
    map->Colors[i] = {colours[i].r, colours[i].g, colours[i].b};
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  bool ok = gif != nullptr &&
            EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, image.width, image.height, interlaced, nullptr) == GIF_OK;
  // An interlaced image's rows go into the file pass by pass.
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; ok && pass < (interlaced ? 4 : 1); ++pass) {
    // With 10 rows, the interlaced passes write rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5,
    // 7 and 9. Otherwise a single pass takes the rows in order.
    int start = interlaced ? starts[pass] : 0, step = interlaced ? steps[pass] : 1;
    for (int y = start; ok && y < image.height; y += step) {
      ok = EGifPutLine(gif, &indices[size_t(y) * size_t(image.width)], image.width) == GIF_OK;
    }
  }
  // The close stands before "&& ok" so that it runs even after an earlier failure, and its own
  // failure makes the result false too.
  if (gif != nullptr) ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  // The screen descriptor holds its own copy of the map, so this one is still the caller's to
  // free.
  GifFreeMapObject(map);
  return ok;
}

// The one pixel uses index 0, the given colour; the second entry, black, only fills the table up
// to its two entries.
std::vector<uint8_t> OnePixelGif(Rgb colour) {
  // clang-format off
  return {
      'G', 'I', 'F', '8', '9', 'a',
      1, 0, 1, 0, 0x80, 0, 0,                // screen 1×1, a colour table of two entries
      colour.r, colour.g, colour.b, 0, 0, 0,
      0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0,       // one image at 0,0 of 1×1, no table of its own
      2,                                     // LZW codes start at 3 bits
      2, 0x44, 0x01, 0,                      // clear, index 0, end; then the closing block
      0x3b,                                  // trailer
  };
  // clang-format on
}

// A SHORT sits at the front of the entry's four-byte value field, so the orientation's low byte is
// followed by two bytes of padding. Values outside 1 to 8 are written as given, cut to one byte.
std::vector<uint8_t> TiffWithOrientation(int orientation) {
  return {'M',  'M',  0, 42, 0, 0, 0, 8,                                 // header, IFD 0 at 8
          0,    1,                                                       // one entry
          0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, uint8_t(orientation), 0, 0,  // orientation, SHORT
          0,    0,    0, 0};                                             // no next IFD
}

std::vector<uint8_t> WithExifSegment(std::vector<uint8_t> jpeg, int orientation) {
  std::vector<uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t> tiff = TiffWithOrientation(orientation);
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The length counts its own two bytes but not the marker's: 6 for the Exif header, 26 for the
  // TIFF block and 2 make 34, stored high byte first.
  size_t length = segment.size() + 2;
  std::vector<uint8_t> marker = {0xff, 0xe1, uint8_t(length >> 8), uint8_t(length)};
  segment.insert(segment.begin(), marker.begin(), marker.end());
  // The offset of 2 steps over the start-of-image marker, so jpeg must hold at least two bytes.
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

RunResult RunConvert(const std::string& folder, const std::vector<std::string>& args) {
  return RunProgram(KORVELIN_CONVERT_BINARY, folder, args);
}

// Each index takes three palette bytes: index 255 reads bytes 765 to 767, the last of 768. With a
// shorter palette, at() throws instead of reading past the end.
Rgb Shown(const std::vector<uint8_t>& palette, uint8_t index) {
  return {picture::ExpandDac(palette.at(index * 3u)),
          picture::ExpandDac(palette.at(index * 3u + 1)),
          picture::ExpandDac(palette.at(index * 3u + 2))};
}

}  // namespace convert_test
