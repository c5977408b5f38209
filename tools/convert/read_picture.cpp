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

bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error) {
  std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot read " + path + ": " + strerror(errno);
    return false;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_file(file.get(), &width, &height, &channels)) {
    error = "cannot read " + path + ": not a picture this tool reads (" + DecoderReason() + ")";
    return false;
  }
  if (width <= 0 || height <= 0) {
    error = "cannot read " + path + ": the picture has no pixels";
    return false;
  }
  if (static_cast<long long>(width) * height > kMaxSourcePixels) {
    error = "cannot read " + path + ": " + std::to_string(width) + "x" + std::to_string(height) +
            " is more than " + std::to_string(kMaxSourcePixels / 1'000'000) + " megapixels";
    return false;
  }
  std::unique_ptr<stbi_uc, PixelsFree> pixels(
      stbi_load_from_file(file.get(), &width, &height, &channels, 4));
  if (!pixels) {
    error = "cannot read " + path + ": " + DecoderReason();
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
  LayOverBlack(image);
  return true;
}

}  // namespace convert
