// Decoding with stb_image from an open file, so that a file that cannot be opened is reported
// with the system's reason and one that can be opened with the decoder's.
#include "tools/convert/read_picture.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>

#include "stb_image.h"

namespace convert {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
struct PixelsFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::string DecoderReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "unknown reason";
}

// Straight alpha over a black background: each colour scaled by its opacity.
void LayOverBlack(RgbaImage& image) {
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    unsigned alpha = image.pixels[i + 3];
    if (alpha == 255) continue;
    for (size_t c = 0; c < 3; ++c) {
      image.pixels[i + c] = uint8_t((image.pixels[i + c] * alpha + 127) / 255);
    }
    image.pixels[i + 3] = 255;
  }
}

}  // namespace

namespace {

using File = std::unique_ptr<FILE, FileCloser>;

// Opens the file and reads its header: a readable format of a size the converter takes.
File OpenPicture(const std::string& path, std::string& error) {
  File file(fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot read " + path + ": " + strerror(errno);
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_file(file.get(), &width, &height, &channels)) {
    error = "cannot read " + path + ": not a picture this tool reads (" + DecoderReason() + ")";
    return nullptr;
  }
  if (width <= 0 || height <= 0) {
    error = "cannot read " + path + ": the picture has no pixels";
    return nullptr;
  }
  if (static_cast<long long>(width) * height > kMaxSourcePixels) {
    error = "cannot read " + path + ": " + std::to_string(width) + "x" + std::to_string(height) +
            " is more than " + std::to_string(kMaxSourcePixels / 1'000'000) + " megapixels";
    return nullptr;
  }
  return file;
}

}  // namespace

bool ProbePicture(const std::string& path, std::string& error) {
  return OpenPicture(path, error) != nullptr;
}

bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error) {
  File file = OpenPicture(path, error);
  if (!file) return false;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, PixelsFree> pixels(
      stbi_load_from_file(file.get(), &width, &height, &channels, 4));
  if (!pixels) {
    // The header was fine, so the data is at fault. The decoder's reason is not told: some of
    // its failures leave the reason of an earlier format's test in place.
    bool noMemory = DecoderReason() == "outofmem";
    error =
        "cannot read " + path + ": " +
        (noMemory ? "not enough memory to decode it" : "its picture data is damaged or cut short");
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  LayOverBlack(image);
  return true;
}

}  // namespace convert
