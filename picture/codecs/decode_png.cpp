// PNG through libpng's simplified API, which does the colour conversions and checks every
// chunk. The size is read from IHDR first, so that sizes past libpng's own limits are reported
// as sizes rather than as a damaged file.
#include <png.h>

#include "picture/codecs/decoders.h"

namespace picture {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr size_t kIhdrEnd = 24;  // signature, chunk length, "IHDR", width, height

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool Matches(const FileBytes& file) {
  return HasBytesAt(file, 0, kSignature, 8);
}

bool Size(const FileBytes& file, long long& width, long long& height, std::string& why) {
  if (file.size() < kIhdrEnd || !HasBytesAt(file, 12, "IHDR", 4)) {
    why = "no IHDR chunk at its start";
    return false;
  }
  width = BigEndian32(&file[16]);
  height = BigEndian32(&file[20]);
  return true;
}

bool Decode(const FileBytes& file, RgbaImage& image, std::string& why) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
    why = png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    why = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace

const Decoder kPngDecoder = {"PNG", Matches, Size, Decode};

}  // namespace picture
