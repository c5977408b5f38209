// Helpers for the converter's tests: temporary folders, generated pictures in each format, and
// running the built program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace convert_test {

struct Rgb {
  uint8_t r, g, b;
};

using Folder = TempFolder;

// The names of a folder's entries, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// An opaque picture of one colour.
picture::RgbaImage Solid(int width, int height, Rgb colour);
// Fills the rectangle with an opaque colour.
void FillRect(picture::RgbaImage& image, int x, int y, int width, int height, Rgb colour);

// Encodes with stb_image_write; false when encoding fails. BMP and TGA are formats the converter
// refuses.
bool WritePng(const std::string& path, const picture::RgbaImage& image);
bool WriteJpeg(const std::string& path, const picture::RgbaImage& image);
bool WriteBmp(const std::string& path, const picture::RgbaImage& image);
bool WriteTga(const std::string& path, const picture::RgbaImage& image);
// Encoded with libwebp, lossless; with giflib, one colour table of at most 256 colours.
bool WriteWebp(const std::string& path, const picture::RgbaImage& image);
bool WriteGif(const std::string& path, const picture::RgbaImage& image, bool interlaced);
// A 1×1 GIF of the colour, built by hand: stb_image_write has no GIF encoder.
std::vector<uint8_t> OnePixelGif(Rgb colour);

// A TIFF block holding only the orientation tag, big-endian, as cameras write it.
std::vector<uint8_t> TiffWithOrientation(int orientation);
// The JPEG with an APP1 EXIF segment giving the orientation, right after its start of image.
std::vector<uint8_t> WithExifSegment(std::vector<uint8_t> jpeg, int orientation);

using RunResult = ProgramResult;

// Runs korvelin-convert with the arguments in folder, its output streams in files.
RunResult RunConvert(const std::string& folder, const std::vector<std::string>& args);

// The colour the VGA shows for index in a 768-byte palette, in 8 bits per component.
Rgb Shown(const std::vector<uint8_t>& palette, uint8_t index);

}  // namespace convert_test
