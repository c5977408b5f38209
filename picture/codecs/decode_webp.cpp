// WebP through libwebp, straight into the image's own buffer. An animation is refused: its
// frames are not one picture.
#include <webp/decode.h>

#include "picture/codecs/decoders.h"

namespace picture {

namespace {

// Recognises a WebP by its container's two names, then reads the header through Features, which
// Size and Decode share, so that both refuse a bad header or an animation with the same reason and
// before pixels are allocated.
bool Matches(const FileBytes& file) {
  return HasBytesAt(file, 0, "RIFF", 4) && HasBytesAt(file, 8, "WEBP", 4);
}

bool Features(const FileBytes& file, WebPBitstreamFeatures& features, std::string& why) {
  VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
  if (status != VP8_STATUS_OK) {
    why = status == VP8_STATUS_NOT_ENOUGH_DATA ? "cut short" : "damaged header";
    return false;
  }
  if (features.has_animation) {
    why = "an animation, not a still picture";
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

bool Decode(const FileBytes& file, RgbaImage& image, std::string& why) {
  WebPBitstreamFeatures features;
  if (!Features(file, features, why)) return false;
  image.width = features.width;
  image.height = features.height;
  // Widened before multiplying, so that the byte count is not computed in int.
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  // libwebp is given the buffer's length and the row stride, which is in bytes: a picture 10
  // pixels wide has rows of 40. It returns null on failure.
  if (WebPDecodeRGBAInto(file.data(), file.size(), image.pixels.data(), image.pixels.size(),
                         image.width * 4) != nullptr) {
    return true;
  }
  why = "damaged picture data";
  return false;
}

}  // namespace

const Decoder kWebpDecoder = {"WebP", Matches, Size, Decode};

}  // namespace picture
