// JPEG through libjpeg-turbo's TurboJPEG API. Warnings count as damage (a file cut short
// decodes with grey below the cut otherwise), and progressive files are held to a bounded
// number of scans, so that a small hostile file cannot take minutes. CMYK and YCCK files are
// decoded as CMYK and turned into RGB here, as TurboJPEG gives no RGB for them. A photo far
// larger than the size asked for is decoded scaled, by a half, a quarter or an eighth, in the
// inverse DCT itself: most of the work of a large photo is never done.
#include <turbojpeg.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "codecs/decoders.h"
#include "codecs/orientation.h"
#include "picture/photo_limits.h"

namespace picture {

namespace {

struct HandleFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleFree>;

constexpr int kFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// The scales tried, smallest first: those with a fast inverse DCT of their own (SIMD natively).
constexpr tjscalingfactor kScales[] = {{1, 8}, {1, 4}, {1, 2}, {1, 1}};

bool Matches(const FileBytes& file) {
  return photo_limits::FormatOf(file.data(), file.size()) == photo_limits::PhotoFormat::kJpeg;
}

std::string Reason(void* handle) {
  const char* reason = tjGetErrorStr2(handle);
  return reason != nullptr ? reason : "libjpeg-turbo failed";
}

// The size and colour space from the frame header. A file that ends before it has one is cut
// short, whatever TurboJPEG makes of it.
bool Header(void* handle, const FileBytes& file, int& width, int& height, int& colourspace,
            std::string& why) {
  int subsampling = 0;
  width = height = 0;
  if (tjDecompressHeader3(handle, file.data(), static_cast<unsigned long>(file.size()), &width,
                          &height, &subsampling, &colourspace) != 0) {
    why = Reason(handle);
    return false;
  }
  if (width <= 0 || height <= 0) {
    why = "cut short before its frame header";
    return false;
  }
  return true;
}

bool Size(const FileBytes& file, long long& width, long long& height, std::string& why) {
  Handle handle(tjInitDecompress());
  int w = 0, h = 0, colourspace = 0;
  if (!handle || !Header(handle.get(), file, w, h, colourspace, why)) return false;
  width = w;
  height = h;
  return true;
}

// libjpeg stores CMYK as Adobe's programs write it, each ink inverted (255 is none); browsers
// read every CMYK JPEG that way, and so does this: each colour is its ink times black.
void CmykToRgba(RgbaImage& image) {
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    uint8_t* pixel = &image.pixels[i];
    unsigned black = pixel[3];
    for (int c = 0; c < 3; ++c) pixel[c] = uint8_t((pixel[c] * black + 127) / 255);
    pixel[3] = 255;
  }
}

// The smallest scale whose size is at least least on both sides; the whole size at the end.
tjscalingfactor ScaleFor(int width, int height, LeastSize least) {
  for (tjscalingfactor scale : kScales) {
    if (TJSCALED(width, scale) >= std::min(least.width, width) &&
        TJSCALED(height, scale) >= std::min(least.height, height)) {
      return scale;
    }
  }
  return kScales[std::size(kScales) - 1];
}

bool Decode(const FileBytes& file, LeastSize least, RgbaImage& image, std::string& why) {
  Handle handle(tjInitDecompress());
  if (!handle) {
    why = "libjpeg-turbo could not start";
    return false;
  }
  int width = 0, height = 0, colourspace = 0;
  if (!Header(handle.get(), file, width, height, colourspace, why)) return false;
  tjscalingfactor scale = ScaleFor(width, height, least);
  image.width = TJSCALED(width, scale);
  image.height = TJSCALED(height, scale);
  bool inks = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  if (tjDecompress2(handle.get(), file.data(), static_cast<unsigned long>(file.size()),
                    image.pixels.data(), image.width, 0, image.height, inks ? TJPF_CMYK : TJPF_RGBA,
                    kFlags) != 0) {
    why = Reason(handle.get());
    return false;
  }
  if (inks) CmykToRgba(image);
  return true;
}

int Orientation(const FileBytes& file) {
  return JpegExifOrientation(file.data(), file.size());
}

}  // namespace

const Decoder kJpegDecoder = {"JPEG", Matches, Size, Decode, Orientation};

}  // namespace picture
