// Writing the animated WebP: frames go to libwebp's encoder as they change, and the file is
// assembled and written when the recording ends. libwebp's encoder keeps the encoded frames
// in memory until then.
#include "record/webp_recorder.h"

#include <limits.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <utility>

#include "display/frame_colours.h"
#include "record/frame_times.h"

namespace {

// Lossless at a middling effort: on the whole show, a quarter smaller than libwebp's fastest
// and twice its time, still several times faster than the show runs; more effort gains 1 %.
constexpr int kMethod = 2;
constexpr float kQuality = 50;

// Opaque black behind the frames; every frame covers the whole screen anyway.
constexpr uint32_t kBackground = 0xFF000000u;

// A frame of the whole screen, or a pixel in its top left corner, shown for duration ms.
WebPMuxFrameInfo FrameOf(const WebPData& bitstream, int duration) {
  WebPMuxFrameInfo frame{};
  frame.bitstream = bitstream;
  frame.duration = duration;
  frame.id = WEBP_CHUNK_ANMF;
  frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  frame.blend_method = WEBP_MUX_NO_BLEND;
  return frame;
}

// libwebp writes an animation of one frame as a still picture, which has no duration; this
// makes the still an animation that lasts until end ms: the picture until split, then its own
// top left pixel again over it for the rest.
bool AnimationOfStill(const WebPData& still, const Rgb& corner, int split, int end,
                      WebPData& animation) {
  const uint8_t bgra[] = {corner.blue, corner.green, corner.red, 255};
  uint8_t* pixel = nullptr;
  size_t pixelSize = WebPEncodeLosslessBGRA(bgra, 1, 1, 4, &pixel);
  WebPMux* mux = WebPMuxNew();
  const WebPMuxAnimParams forever = {kBackground, 0};
  const WebPMuxFrameInfo whole = FrameOf(still, split);
  const WebPMuxFrameInfo rest = FrameOf({pixel, pixelSize}, end - split);
  bool ok = pixelSize > 0 && mux != nullptr &&
            WebPMuxSetCanvasSize(mux, kScreenWidth, kScreenHeight) == WEBP_MUX_OK &&
            WebPMuxPushFrame(mux, &whole, 1) == WEBP_MUX_OK &&
            WebPMuxPushFrame(mux, &rest, 1) == WEBP_MUX_OK &&
            WebPMuxSetAnimationParams(mux, &forever) == WEBP_MUX_OK &&
            WebPMuxAssemble(mux, &animation) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  WebPFree(pixel);
  return ok;
}

uint32_t Argb(const Rgb& colour) {
  return 0xFF000000u | uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 | colour.blue;
}

}  // namespace

WebpRecorder::WebpRecorder()
    : config_(std::make_unique<WebPConfig>()), picture_(std::make_unique<WebPPicture>()) {}

WebpRecorder::~WebpRecorder() {
  WebPPictureFree(picture_.get());
  if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
}

bool WebpRecorder::Open(const std::string& path) {
  path_ = path;
  if (!WebPConfigInit(config_.get()) || !WebPPictureInit(picture_.get())) {
    error_ = "cannot record " + path + ": the WebP library does not match its headers";
    return false;
  }
  config_->lossless = 1;
  config_->method = kMethod;
  config_->quality = kQuality;
  picture_->use_argb = 1;
  picture_->width = kScreenWidth;
  picture_->height = kScreenHeight;
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) {
    error_ = "cannot record " + path + ": the WebP library does not match its headers";
    return false;
  }
  options.anim_params.loop_count = 0;  // play forever, as the GIF does
  options.anim_params.bgcolor = kBackground;
  if (!WebPPictureAlloc(picture_.get()) ||
      (encoder_ = WebPAnimEncoderNew(kScreenWidth, kScreenHeight, &options)) == nullptr) {
    error_ = "cannot record " + path + ": out of memory";
    return false;
  }
  return file_.Open(path, error_);
}

bool WebpRecorder::EncoderFailed(const char* what) {
  const char* why = WebPAnimEncoderGetError(encoder_);
  error_ = "cannot record " + path_ + ": " + what +
           (why != nullptr && *why != 0 ? std::string(": ") + why : std::string());
  return false;
}

// The start of retrace in the encoder's milliseconds, which are an int.
bool WebpRecorder::TimeOf(uint64_t retrace, int& milliseconds) {
  uint64_t time = RetraceMilliseconds(retrace);
  if (time > INT_MAX) {
    error_ = "cannot record " + path_ + ": a WebP animation cannot last 24.8 days or more";
    return false;
  }
  milliseconds = static_cast<int>(time);
  return true;
}

// Adds the picture in added_ as shown from the start of retrace on.
bool WebpRecorder::Add(uint64_t retrace) {
  int time;
  if (!TimeOf(retrace, time)) return false;
  for (int y = 0; y < kScreenHeight; ++y) {
    uint32_t* row = picture_->argb + y * picture_->argb_stride;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = Argb(added_.At(y * kScreenWidth + x));
  }
  if (!WebPAnimEncoderAdd(encoder_, picture_.get(), time, config_.get())) {
    return EncoderFailed("cannot encode a frame");
  }
  ++framesAdded_;
  return true;
}

bool WebpRecorder::Frame(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  uint64_t retrace = retraces_++;
  if (framesAdded_ > 0 && added_.LooksLike(frame, colours)) return true;
  added_.Take(frame, colours);
  return Add(retrace);
}

bool WebpRecorder::Finish() {
  if (encoder_ == nullptr) {
    error_ = "cannot finish a WebP recording that was never opened";
    return false;
  }
  // With no retrace at all, a black screen: a file needs a picture.
  if (framesAdded_ == 0 && !Add(0)) return false;
  int end, split;
  if (!TimeOf(retraces_, end) || !TimeOf(retraces_ / 2, split)) return false;
  if (!WebPAnimEncoderAdd(encoder_, nullptr, end, nullptr)) {
    return EncoderFailed("cannot end the animation");
  }
  WebPData data, animation;
  WebPDataInit(&data);
  WebPDataInit(&animation);
  bool ok = WebPAnimEncoderAssemble(encoder_, &data) || EncoderFailed("cannot assemble the file");
  // The encoder merges frames that look alike too, so only what it made tells whether the
  // recording is one picture throughout. Of one retrace or none, a still picture is as long as
  // the show within a retrace; a longer one is split at the retrace in its middle.
  WebPBitstreamFeatures features;
  if (ok && retraces_ >= 2 && WebPGetFeatures(data.bytes, data.size, &features) == VP8_STATUS_OK &&
      !features.has_animation) {
    ok = AnimationOfStill(data, added_.At(0), split, end, animation) ||
         EncoderFailed("cannot make an animation of one picture");
    std::swap(data, animation);
  }
  ok = ok && file_.Write(data.bytes, data.size, error_);
  WebPDataClear(&data);
  WebPDataClear(&animation);
  return ok && file_.Close(error_);
}
