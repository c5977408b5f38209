// WebP through libwebp, straight into the image's own buffer. Of an animation, the first frame
// is the picture, laid on its canvas by libwebp's animation decoder, as browsers show a still.
// A still far larger than the size asked for is shrunk by libwebp's own scaler as it is decoded,
// row by row, so that the whole picture is never held.
#include <stdint.h>
#include <string.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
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

// The smallest size of the picture's shape that is at least least on both sides, or its own.
void ScaledSize(int width, int height, LeastSize least, int& scaledWidth, int& scaledHeight) {
  scaledWidth = width;
  scaledHeight = height;
  if (least.width >= width || least.height >= height) return;
  // Whichever side asks for the larger share of the picture sets the scale.
  if (int64_t(least.width) * height >= int64_t(least.height) * width) {
    scaledWidth = least.width;
    scaledHeight = int((int64_t(height) * least.width + width - 1) / width);
  } else {
    scaledHeight = least.height;
    scaledWidth = int((int64_t(width) * least.height + height - 1) / height);
  }
  scaledWidth = std::min(scaledWidth, width);
  scaledHeight = std::min(scaledHeight, height);
}

bool DecodeStill(const FileBytes& file, const WebPBitstreamFeatures& features, RgbaImage& image,
                 std::string& why) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) {
    why = "libwebp could not start";
    return false;
  }
  if (image.width != features.width || image.height != features.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = image.width;
    config.options.scaled_height = image.height;
  }
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.data();
  config.output.u.RGBA.stride = image.width * 4;
  config.output.u.RGBA.size = image.pixels.size();
  VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_OK) return true;
  why = "damaged picture data";
  return false;
}

bool Decode(const FileBytes& file, LeastSize least, RgbaImage& image, std::string& why) {
  WebPBitstreamFeatures features;
  if (!Features(file, features, why)) return false;
  image.width = features.width;
  image.height = features.height;
  // libwebp's animation decoder has no scaler: an animation's first frame is decoded whole.
  if (!features.has_animation) {
    ScaledSize(features.width, features.height, least, image.width, image.height);
  }
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  if (features.has_animation) return DecodeFirstFrame(file, image, why);
  return DecodeStill(file, features, image, why);
}

}  // namespace

// Browsers leave a WebP's EXIF orientation unused, so the page shows it as stored; so does this.
const Decoder kWebpDecoder = {"WebP", Matches, Size, Decode, nullptr};

}  // namespace picture
