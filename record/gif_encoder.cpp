// Encoding the animated GIF's frames with giflib: the screen and the loop before the first, a
// delay before each.
#include "record/gif_encoder.h"

#include <gif_lib.h>

#include <utility>

namespace {

constexpr int kGifColours = 256;
constexpr int kGifColourBits = 8;

void FillMap(ColorMapObject* map, const FrameColours& colours) {
  for (int i = 0; i < kGifColours; ++i) {
    map->Colors[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
}

// The loop extension that browsers and viewers read as "play forever".
bool PutLoopForever(GifFileType* gif) {
  static const uint8_t kLoopForever[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutDelay(GifFileType* gif, uint64_t centiseconds) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(centiseconds);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  size_t size = EGifGCBToExtension(&control, extension);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) == GIF_OK;
}

}  // namespace

void GifEncoder::MapDeleter::operator()(ColorMapObject* map) const {
  GifFreeMapObject(map);
}

GifEncoder::GifEncoder(GifDestination& destination, std::string name)
    : destination_(destination),
      name_(std::move(name)),
      global_(GifMakeMapObject(kGifColours, nullptr)),
      local_(GifMakeMapObject(kGifColours, nullptr)) {}

GifEncoder::~GifEncoder() {
  // An unfinished GIF: free giflib's state.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifEncoder::Open() {
  if (global_ == nullptr || local_ == nullptr) {
    error_ = "cannot record " + name_ + ": out of memory";
    return false;
  }
  int code = 0;
  gif_ = EGifOpen(this, WriteBytes, &code);
  if (gif_ == nullptr) return GifFailed(code);
  EGifSetGifVersion(gif_, true);
  return true;
}

int GifEncoder::WriteBytes(GifFileType* gif, const uint8_t* data, int size) {
  auto* encoder = static_cast<GifEncoder*>(gif->UserData);
  if (size <= 0) return 0;
  return encoder->destination_.Write(data, static_cast<size_t>(size), encoder->error_) ? size : 0;
}

bool GifEncoder::GifFailed(int code) {
  // A failed write has already said why; anything else is giflib's own complaint.
  if (error_.empty()) {
    const char* why = GifErrorString(code);
    error_ = "cannot write " + name_ + ": " + (why != nullptr ? why : "giflib failed");
  }
  return false;
}

bool GifEncoder::Frame(const DisplayedFrame& frame) {
  if (gif_ == nullptr) {
    // Open's own reason, where it failed.
    if (error_.empty()) error_ = "cannot record " + name_ + ": the GIF was never opened";
    return false;
  }
  return frames_.Frame(frame) || GifFailed(gif_->Error);
}

// The logical screen, with the first frame's colours as the global map.
bool GifEncoder::WriteStart(const FrameColours& colours) {
  FillMap(global_.get(), colours);
  return EGifPutScreenDesc(gif_, kScreenWidth, kScreenHeight, kGifColourBits, 0, global_.get()) ==
             GIF_OK &&
         PutLoopForever(gif_);
}

bool GifEncoder::WriteImage(const GifImage& image) {
  if (image.first && !WriteStart(image.picture.colours)) return false;
  return PutDelay(gif_, image.centiseconds) && WritePixels(image);
}

// The picture's pixels in the image's rectangle, with a local colour map only where its colours
// are not the global map's.
bool GifEncoder::WritePixels(const GifImage& image) {
  const ColorMapObject* map = nullptr;
  if (image.localColours) {
    FillMap(local_.get(), image.picture.colours);
    map = local_.get();
  }
  // giflib 5.2 keeps a copy of the last local map and drops it without freeing it when the next
  // image has none: free it here first.
  if (map == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const ScreenRect& rect = image.rect;
  if (EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, map) != GIF_OK) {
    return false;
  }
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    const uint8_t* row = image.picture.indices.data() + y * kScreenWidth + rect.left;
    if (EGifPutLine(gif_, const_cast<uint8_t*>(row), rect.width) != GIF_OK) return false;
  }
  return true;
}

bool GifEncoder::Finish() {
  if (gif_ == nullptr) {
    if (error_.empty()) error_ = "cannot finish " + name_ + ": the GIF was never opened";
    return false;
  }
  bool ok = frames_.Finish();
  int code = ok ? 0 : gif_->Error;
  int closeCode = 0;
  if (EGifCloseFile(gif_, &closeCode) != GIF_OK) {
    if (ok) code = closeCode;
    ok = false;
  }
  gif_ = nullptr;
  return ok || GifFailed(code);
}
