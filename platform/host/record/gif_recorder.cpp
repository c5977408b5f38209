// Writing the animated GIF with giflib, one frame behind: a frame is written once the next
// different picture on the grid (or the end) shows how long it stayed on screen.
#include "platform/host/record/gif_recorder.h"

#include <gif_lib.h>
#include <string.h>

#include <algorithm>

#include "platform/host/record/frame_times.h"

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
      local_(GifMakeMapObject(kGifColours, nullptr)),
      canvas_(std::make_unique<ScreenCanvas>()) {}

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

bool GifRecorder::Frame(const DisplayedFrame& frame) {
  FrameColours colours = DisplayedColours(frame);
  // The grid points from this retrace's start to the next's show it.
  uint64_t end = FirstGridPointFrom(++retraces_);
  for (; gridPoints_ < end; ++gridPoints_) {
    if (!Sample(frame, colours)) return false;
  }
  return true;
}

bool GifRecorder::Sample(const DisplayedFrame& frame, const FrameColours& colours) {
  if (heldPoints_ > 0 && heldPoints_ < kGifLongestRun && held_.LooksLike(frame, colours)) {
    ++heldPoints_;
    return true;
  }
  if (heldPoints_ > 0 && !WriteHeld()) return false;
  held_.Take(frame, colours);
  heldPoints_ = 1;
  return true;
}

// The logical screen, with the first frame's colours as the global map.
bool GifRecorder::WriteStart() {
  globalColours_ = held_.colours;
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
  // The first frame covers the whole screen; later ones what changed on the canvas, and at
  // least a pixel, as a GIF image cannot be empty.
  ScreenRect rect = {0, 0, kScreenWidth, kScreenHeight};
  if (canvasDrawn_) rect = ChangedRectangle(*canvas_, held_);
  if (rect.Empty()) rect = {0, 0, 1, 1};
  if (!PutDelay(gif_, kGifGridCentiseconds * heldPoints_) || !WriteImage(rect)) {
    return GifFailed(gif_->Error);
  }
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      (*canvas_)[y * kScreenWidth + x] = held_.At(y * kScreenWidth + x);
    }
  }
  canvasDrawn_ = true;
  heldPoints_ = 0;
  return true;
}

// The held picture's pixels in rect, with a local colour map only where its colours are not
// the global map's.
bool GifRecorder::WriteImage(const ScreenRect& rect) {
  const ColorMapObject* map = nullptr;
  if (held_.colours != globalColours_) {
    FillMap(local_.get(), held_.colours);
    map = local_.get();
  }
  // giflib 5.2 keeps a copy of the last local map and drops it without freeing it when the next
  // image has none: free it here first.
  if (map == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, map) != GIF_OK) {
    return false;
  }
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    uint8_t* row = held_.indices.data() + y * kScreenWidth + rect.left;
    if (EGifPutLine(gif_, row, rect.width) != GIF_OK) return false;
  }
  return true;
}

bool GifRecorder::Finish() {
  if (gif_ == nullptr) {
    error_ = "cannot finish a GIF recording that was never opened";
    return false;
  }
  // The grid ends at the point nearest the show's end, so the last frame is held to there; the
  // last retrace may have been sampled once beyond it.
  heldPoints_ -= std::min(heldPoints_, gridPoints_ - GridPointsOfShow(retraces_));
  // With no retrace at all, a black screen for one step: a GIF needs a frame to be read.
  if (retraces_ == 0) heldPoints_ = 1;
  bool ok = heldPoints_ > 0 ? WriteHeld() : started_ || WriteStart();
  int code = 0;
  ok = EGifCloseFile(gif_, &code) == GIF_OK && ok;
  gif_ = nullptr;
  if (!ok) return GifFailed(code);
  return file_.Close(error_);
}
