// Writing the animated GIF with giflib, one frame behind: a frame is written once the next
// different picture (or the end) shows how long it stayed on screen.
#include "platform/host/record/gif_recorder.h"

#include <gif_lib.h>
#include <string.h>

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

void GifRecorder::MapDeleter::operator()(ColorMapObject* map) const {
  GifFreeMapObject(map);
}

GifRecorder::GifRecorder()
    : global_(GifMakeMapObject(kGifColours, nullptr)),
      local_(GifMakeMapObject(kGifColours, nullptr)) {}

GifRecorder::~GifRecorder() {
  // An unfinished recording: free giflib's state; the file itself goes with file_.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::Open(const std::string& path) {
  if (global_ == nullptr || local_ == nullptr) {
    error_ = "cannot record " + path + ": out of memory";
    return false;
  }
  path_ = path;
  if (!file_.Open(path, error_)) return false;
  int code = 0;
  gif_ = EGifOpen(this, WriteBytes, &code);
  if (gif_ == nullptr) return GifFailed(code);
  EGifSetGifVersion(gif_, true);
  return true;
}

int GifRecorder::WriteBytes(GifFileType* gif, const uint8_t* data, int size) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  return recorder->file_.Write(data, static_cast<size_t>(size), recorder->error_) ? size : 0;
}

bool GifRecorder::GifFailed(int code) {
  // A failed write has already said why; anything else is giflib's own complaint.
  if (error_.empty()) {
    const char* why = GifErrorString(code);
    error_ = "cannot write " + path_ + ": " + (why != nullptr ? why : "giflib failed");
  }
  return false;
}

bool GifRecorder::Holds(const uint8_t* indices, const FrameColours& colours) const {
  return heldRetraces_ > 0 && colours == heldColours_ &&
         memcmp(indices, heldIndices_.data(), heldIndices_.size()) == 0;
}

uint64_t GifRecorder::HeldDelay(uint64_t retraces) const {
  return RetraceCentiseconds(writtenRetraces_ + retraces) - RetraceCentiseconds(writtenRetraces_);
}

bool GifRecorder::Frame(const DisplayedFrame& frame) {
  const uint8_t* indices = frame.indices.data();
  FrameColours colours = DisplayedColours(frame);
  if (Holds(indices, colours) && HeldDelay(heldRetraces_ + 1) <= kGifLongestDelay) {
    ++heldRetraces_;
    return true;
  }
  if (heldRetraces_ > 0 && !WriteHeld()) return false;
  memcpy(heldIndices_.data(), indices, heldIndices_.size());
  heldColours_ = colours;
  heldRetraces_ = 1;
  return true;
}

// The logical screen, with the first frame's colours as the global map.
bool GifRecorder::WriteStart() {
  globalColours_ = heldColours_;
  FillMap(global_.get(), globalColours_);
  started_ = true;
  if (EGifPutScreenDesc(gif_, kScreenWidth, kScreenHeight, kGifColourBits, 0, global_.get()) !=
          GIF_OK ||
      !PutLoopForever(gif_)) {
    return GifFailed(gif_->Error);
  }
  return true;
}

bool GifRecorder::WriteHeld() {
  if (!started_ && !WriteStart()) return false;
  const ColorMapObject* map = nullptr;
  if (heldColours_ != globalColours_) {
    FillMap(local_.get(), heldColours_);
    map = local_.get();
  }
  // giflib 5.2 keeps a copy of the last local map and drops it without freeing it when the next
  // image has none: free it here first.
  if (map == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (!PutDelay(gif_, HeldDelay(heldRetraces_)) ||
      EGifPutImageDesc(gif_, 0, 0, kScreenWidth, kScreenHeight, false, map) != GIF_OK ||
      EGifPutLine(gif_, heldIndices_.data(), kScreenBytes) != GIF_OK) {
    return GifFailed(gif_->Error);
  }
  writtenRetraces_ += heldRetraces_;
  heldRetraces_ = 0;
  return true;
}

bool GifRecorder::Finish() {
  if (gif_ == nullptr) {
    error_ = "cannot finish a GIF recording that was never opened";
    return false;
  }
  // With no retrace at all the file is still a valid GIF: a black screen and no frame.
  bool ok = heldRetraces_ > 0 ? WriteHeld() : started_ || WriteStart();
  int code = 0;
  ok = EGifCloseFile(gif_, &code) == GIF_OK && ok;
  gif_ = nullptr;
  if (!ok) return GifFailed(code);
  return file_.Commit(error_);
}
