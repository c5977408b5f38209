// The web page's recordings, a module of its own that the page loads only when asked: the show
// on a second emulated PC in virtual time. For a GIF its retraces are laid on the GIF's grid by
// the same code as korvelin --record and each frame is handed to the page's GIF encoder; for a
// video the page takes each retrace's picture, painted at the video's size.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "display/rgba_picture.h"
#include "frontends/web/page_schedule.h"
#include "frontends/web/recording_state.h"
#include "machine/pc.h"
#include "record/gif_frames.h"
#include "record/video_recorder.h"
#include "session/show_session.h"
#include "show/show.h"

// One frame for the encoder: the rectangle, the whole screen's indices (rows of 320), the 256
// colours as red, green, blue bytes, the delay, and whether those colours are a local map.
// False when the encoder failed.
EM_JS(bool, HandImage,
      (int left, int top, int width, int height, const uint8_t* indices, const uint8_t* colours,
       double centiseconds, bool first, bool local),
      {
        return Module["onImage"](left, top, width, height, indices, colours, centiseconds, first,
                                 local);
      });

namespace {

static_assert(sizeof(FrameColours) == 3 * kDacColours, "colours are packed red, green, blue");

class ImageSink : public FrameSink, private GifImageWriter {
 public:
  bool Frame(const DisplayedFrame& frame) override { return frames_.Frame(frame) || Failed(); }
  bool Finish() override { return frames_.Finish() || Failed(); }

 private:
  bool WriteImage(const GifImage& image) override {
    const ScreenRect& rect = image.rect;
    return HandImage(rect.left, rect.top, rect.width, rect.height, image.picture.indices.data(),
                     &image.picture.colours[0].red, static_cast<double>(image.centiseconds),
                     image.first, image.localColours);
  }
  bool Failed() {
    error_ = "the GIF encoder failed";
    return false;
  }

  GifFrames frames_{*this};
};

struct Recording {
  Recording(SessionSettings settings, bool gif) : session(pc, std::move(settings), Sinks(gif)) {}
  static FrameSinks Sinks(bool gif) {
    FrameSinks sinks;
    if (gif) sinks.push_back(std::make_unique<ImageSink>());
    return sinks;
  }

  Pc pc{RunShow, ""};  // only the files the page gives: the module has no file system
  ShowSession session;
  RgbaPicture picture;  // a video's frame
  ShownPicture shown;   // what it shows, to tell a new picture from one that looks the same
  bool changed = false;
  RecordingState state = RecordingState::kRunning;
};

std::unique_ptr<Recording> recording;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* recorder_allocate(size_t bytes) {
  return malloc(bytes);
}
EMSCRIPTEN_KEEPALIVE void recorder_release(void* memory) {
  free(memory);
}

// A file on the drive of the recording begun last: name (NUL-terminated), its bytes.
EMSCRIPTEN_KEEPALIVE void recorder_add_file(const char* name, const uint8_t* bytes, int length) {
  if (!recording || name == nullptr || length < 0 || (bytes == nullptr && length > 0)) return;
  recording->pc.drive().AddFile(name, std::vector<uint8_t>(bytes, bytes + length));
}

// A new recording of the show, with no files until recorder_add_file gives them, with the retrace
// limit (none when it is not a count: the page passes -1) and the retraces of the scripted
// keystrokes; a GIF's frames go to the page as they are made, a video's are painted when asked for.
EMSCRIPTEN_KEEPALIVE void recorder_begin(double stop, const double* keys, int keyCount, int gif) {
  SessionSettings settings = SettingsFromPage(stop, keys, keyCount);
  recording.reset();
  recording = std::make_unique<Recording>(std::move(settings), gif != 0);
}

// Runs until retrace `target` has begun or the show ends (the GIF is then complete), or waits
// for a key that no schedule gives (it never would be). Returns nothing: a call that switches
// to the show's fiber and back has no return value the page can trust, so the page reads
// recorder_state() after.
EMSCRIPTEN_KEEPALIVE void recorder_run_until(double target) {
  if (!recording || recording->state != RecordingState::kRunning) return;
  switch (recording->session.RunUntil(RetraceTarget(target))) {
    case SessionEvent::kFrame:
    case SessionEvent::kKeyWait:
      break;
    case SessionEvent::kNoKeyLeft:
    case SessionEvent::kHeld:  // never: a recording shows one picture
      recording->state = RecordingState::kWaiting;
      break;
    case SessionEvent::kEnded:
      recording->state = RecordingState::kEnded;
      break;
  }
}

EMSCRIPTEN_KEEPALIVE int recorder_state() {
  return static_cast<int>(recording ? recording->state : RecordingState::kEnded);
}

// The last retrace's picture at width x height, RGBA; null when that size cannot be had.
// recorder_changed() then says whether it looks different from the one painted before.
EMSCRIPTEN_KEEPALIVE const uint8_t* recorder_paint(int width, int height) {
  if (!recording || !recording->picture.Resize(width, height)) return nullptr;
  const DisplayedFrame& frame = recording->session.Frame();
  FrameColours colours = DisplayedColours(frame);
  recording->changed = !recording->shown.LooksLike(frame, colours);
  recording->shown.Take(frame, colours);
  recording->picture.Paint(frame);
  return recording->picture.Pixels();
}

EMSCRIPTEN_KEEPALIVE int recorder_changed() {
  return recording && recording->changed;
}

// The screen's size, the retrace rate and a video's size, as the native program keeps them.
EMSCRIPTEN_KEEPALIVE int recorder_screen_width() {
  return kScreenWidth;
}
EMSCRIPTEN_KEEPALIVE int recorder_screen_height() {
  return kScreenHeight;
}
EMSCRIPTEN_KEEPALIVE double recorder_retraces_per_kilosecond() {
  return static_cast<double>(kRetracesPerKilosecond);
}
EMSCRIPTEN_KEEPALIVE int recorder_video_width() {
  return kVideoWidth;
}
EMSCRIPTEN_KEEPALIVE int recorder_video_height() {
  return kVideoHeight;
}

EMSCRIPTEN_KEEPALIVE double recorder_retraces() {
  return recording ? static_cast<double>(recording->session.Retraces()) : 0;
}

}  // extern "C"
