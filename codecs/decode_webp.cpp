// WebP through libwebp, straight into the image's own buffer. Of an animation, the first frame
// is the picture, laid on its canvas by libwebp's animation decoder, as browsers show a still.
#include <string.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

#include "codecs/decoders.h"
#include "picture/photo_limits.h"

namespace picture {

namespace {

bool Matches(const FileBytes& file) {
  return photo_limits::FormatOf(file.data(), file.size()) == photo_limits::PhotoFormat::kWebp;
}

bool Features(const FileBytes& file, WebPBitstreamFeatures& features, std::string& why) {
  VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
  if (status != VP8_STATUS_OK) {
    why = status == VP8_STATUS_NOT_ENOUGH_DATA ? "cut short" : "damaged header";
    return false;
  }
  return true;
}

bool Size(const FileBytes& file, long long& width, long long& height, std::string& why) {
  WebPBitstreamFeatures features;
  if (!Features(file, features, why)) return false;
  width = features.width;
  height = features.height;
  return true;
}

struct AnimationFree {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

bool DecodeFirstFrame(const FileBytes& file, RgbaImage& image, std::string& why) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) {
    why = "libwebp could not start";
    return false;
  }
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPData data = {file.data(), file.size()};
  std::unique_ptr<WebPAnimDecoder, AnimationFree> decoder(WebPAnimDecoderNew(&data, &options));
  WebPAnimInfo info;
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      int(info.canvas_width) != image.width || int(info.canvas_height) != image.height ||
      !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr) {
    why = "damaged animation";
    return false;
  }
  memcpy(image.pixels.data(), canvas, image.pixels.size());
  return true;
}

bool Decode(const FileBytes& file, RgbaImage& image, std::string& why) {
  WebPBitstreamFeatures features;
  if (!Features(file, features, why)) return false;
  image.width = features.width;
  image.height = features.height;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  if (features.has_animation) return DecodeFirstFrame(file, image, why);
  if (WebPDecodeRGBAInto(file.data(), file.size(), image.pixels.data(), image.pixels.size(),
                         image.width * 4) != nullptr) {
    return true;
  }
  why = "damaged picture data";
  return false;
}

}  // namespace

// Browsers leave a WebP's EXIF orientation unused, so the page shows it as stored; so does this.
const Decoder kWebpDecoder = {"WebP", Matches, Size, Decode, nullptr};

}  // namespace picture
