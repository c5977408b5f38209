// PNG through libpng's simplified API, which does the colour conversions and checks every
// chunk (16-bit files without gamma taken as sRGB). The size is read from IHDR first, so that sizes
// past libpng's own limits are reported as sizes rather than as a damaged file. The orientation
// comes from an eXIf chunk before the pixels, read with libpng's full API, as browsers take it.
#include <png.h>
#include <string.h>

#include "codecs/decoders.h"
#include "codecs/orientation.h"
#include "picture/photo_limits.h"

namespace picture {

namespace {

constexpr size_t kIhdrEnd = 24;  // signature, chunk length, "IHDR", width, height

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool Matches(const FileBytes& file) {
  return photo_limits::FormatOf(file.data(), file.size()) == photo_limits::PhotoFormat::kPng;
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

// libpng cannot shrink while it decodes: the picture is decoded whole.
bool Decode(const FileBytes& file, LeastSize, RgbaImage& image, std::string& why) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
    why = png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  // A 16-bit file without gAMA or sRGB is taken as sRGB, as browsers and viewers show it;
  // libpng's own guess, linear light, brightens it (a mid grey 0x8080 would become 186).
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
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

struct MemoryReader {
  const FileBytes* file;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->file->size() - reader->at) png_error(png, "cut short");
  memcpy(out, reader->file->data() + reader->at, length);
  reader->at += length;
}

// Damage has already been reported by the decoder, or there was none: nothing is printed here.
void Quietly(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

// Only plain values live across setjmp: libpng's errors return through longjmp.
int Orientation(const FileBytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Quietly, IgnoreWarning);
  if (png == nullptr) return 1;
  png_infop info = png_create_info_struct(png);
  MemoryReader reader = {&file, 0};
  volatile int orientation = 1;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &length, &exif) != 0 && exif != nullptr) {
      orientation = TiffExifOrientation(exif, length);
    }
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return orientation;
}

}  // namespace

const Decoder kPngDecoder = {"PNG", Matches, Size, Decode, Orientation};

}  // namespace picture
