// libpng reports errors by a long jump back to the setjmp below; the functions that it jumps
// through hold no C++ objects that need destroying.
#include "programs/korvelin-shot/png_writer.h"

#include <png.h>

#include "output/output_file.h"

namespace {

// Encodes RGB rows with libpng and passes the bytes to an OutputFile as they come. WritePng sets
// up libpng and a Sink, WriteRows encodes, and WriteData hands each block on. An error raised
// while encoding jumps back into WriteRows, which returns -1, so that WritePng alone frees the
// libpng structures. The Sink must outlive them, since the callbacks reach the file and the reason
// through it.
constexpr int kRowsBetweenAsking = 32;

struct Sink {
  OutputFile* file;
  std::string error;
};

void WriteData(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (!sink->file->Write(data, length, sink->error)) png_error(png, "a write failed");
}

// Without a flush function libpng falls back on its own, which takes the io pointer for a FILE;
// here it is a Sink.
void FlushData(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  // The first reason stands: one that a failed Write has left is more exact than the general
  // message WriteData gives png_error.
  if (sink->error.empty()) sink->error = std::string("libpng: ") + message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// 1 written, 0 given up, -1 failed (the reason in sink.error).
int WriteRows(png_structp png, png_infop info, const uint8_t* rgb, int width, int height,
              bool (*stopped)()) {
  if (setjmp(png_jmpbuf(png))) return -1;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Asked at rows 0, 32, 64 and so on: 23 times for 720 rows.
    if (stopped != nullptr && y % kRowsBetweenAsking == 0 && stopped()) return 0;
    png_write_row(png, rgb + size_t(y) * 3 * size_t(width));
  }
  png_write_end(png, nullptr);
  return 1;
}

}  // namespace

bool WritePng(OutputFile& file, const uint8_t* rgb, int width, int height, bool (*stopped)(),
              std::string& error) {
  Sink sink{&file, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory for the PNG picture";
    return false;
  }
  png_set_write_fn(png, &sink, WriteData, FlushData);
  int result = WriteRows(png, info, rgb, width, height, stopped);
  png_destroy_write_struct(&png, &info);
  if (result == 1) return true;
  error = result == 0 ? "interrupted" : sink.error;
  return false;
}
