// JPEG through libjpeg-turbo's TurboJPEG API. Warnings count as damage (a file cut short
// decodes with grey below the cut otherwise), and progressive files are held to a bounded
// number of scans, so that a small hostile file cannot take minutes.
#include <turbojpeg.h>

#include <memory>

#include "picture/codecs/decoders.h"

namespace picture {

namespace {

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleFree>;

constexpr int kFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

bool Matches(const FileBytes& file) {
  return HasBytesAt(file, 0, "\xff\xd8\xff", 3);
}

std::string Reason(void* handle) {
  const char* reason = tjGetErrorStr2(handle);
  return reason != nullptr ? reason : "libjpeg-turbo failed";
}

bool Header(void* handle, const FileBytes& file, int& width, int& height, std::string& why) {
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle, file.data(), static_cast<unsigned long>(file.size()), &width,
                          &height, &subsampling, &colourspace) == 0) {
    return true;
  }
  why = Reason(handle);
  return false;
}

bool Size(const FileBytes& file, long long& width, long long& height, std::string& why) {
  Handle handle(tjInitDecompress());
  int w = 0, h = 0;
  if (!handle || !Header(handle.get(), file, w, h, why)) return false;
  width = w;
  height = h;
  return true;
}

bool Decode(const FileBytes& file, RgbaImage& image, std::string& why) {
  Handle handle(tjInitDecompress());
  if (!handle) {
    why = "libjpeg-turbo could not start";
    return false;
  }
  if (!Header(handle.get(), file, image.width, image.height, why)) return false;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  if (tjDecompress2(handle.get(), file.data(), static_cast<unsigned long>(file.size()),
                    image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, kFlags) == 0) {
    return true;
  }
  why = Reason(handle.get());
  return false;
}

}  // namespace

const Decoder kJpegDecoder = {"JPEG", Matches, Size, Decode};

}  // namespace picture
