// The web page's recordings, a module of its own that the page loads only when asked: the show
// on a second emulated PC in virtual time. For a GIF its retraces are laid on the GIF's grid by
// the same code as korvelin --record and each frame is handed to the page's GIF encoder; for a
// video each new picture, painted at the video's size, waits with its start and length for the
// page to give it to the browser's encoder.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "command_line/exit_codes.h"
#include "display/rgba_picture.h"
#include "frontends/web/page_schedule.h"
#include "frontends/web/recording_state.h"
#include "machine/pc.h"
#include "record/gif_frames.h"
#include "record/video_pictures.h"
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

// A video's pictures, made as the show runs; the page takes each one before the run goes on.
class PictureSink : public FrameSink {
 public:
  explicit PictureSink(VideoPictures& pictures) : pictures_(pictures) {}
  bool Frame(const DisplayedFrame& frame) override { return pictures_.Frame(frame) || Failed(); }
  bool Finish() override { return pictures_.Finish() || Failed(); }

 private:
  bool Failed() {
    error_ = "a picture of the video was not taken";
    return false;
  }
  VideoPictures& pictures_;
};

struct Recording {
  Recording(SessionSettings settings, bool gif) : session(pc, std::move(settings), Sinks(gif)) {
    if (!gif && !pictures.Resize(kVideoWidth, kVideoHeight)) state = RecordingState::kEnded;
  }
  FrameSinks Sinks(bool gif) {
    FrameSinks sinks;
    if (gif) {
      sinks.push_back(std::make_unique<ImageSink>());
    } else {
      sinks.push_back(std::make_unique<PictureSink>(pictures));
    }
    return sinks;
  }

  Pc pc{RunShow, ""};      // only the files the page gives: the module has no file system
  VideoPictures pictures;  // a video's, before the session that fills them
  ShowSession session;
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
// for a key that no schedule gives (it never would be); a video's run stops early at each new
// picture, which recorder_picture() then gives. Returns nothing: a call that switches to the
// show's fiber and back has no return value the page can trust, so the page reads
// recorder_state() after.
EMSCRIPTEN_KEEPALIVE void recorder_run_until(double target) {
  if (!recording || recording->state != RecordingState::kRunning) return;
  VideoPictures& pictures = recording->pictures;
  switch (recording->session.RunUntil(RetraceTarget(target),
                                      [&pictures] { return pictures.Ready() == nullptr; })) {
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

// Whether the recording's frames were refused: the GIF encoder failed, or a video's picture was
// not taken before the next one came.
EMSCRIPTEN_KEEPALIVE int recorder_output_failed() {
  return recording && recording->session.ExitCode() == kExitOutputFailed;
}

// A video's next picture, RGBA at the video's size, null while none is ready; its start and
// length in microseconds; recorder_picture_taken() once the encoder has it.
EMSCRIPTEN_KEEPALIVE const uint8_t* recorder_picture() {
  const RgbaPicture* ready = recording ? recording->pictures.Ready() : nullptr;
  return ready ? ready->Pixels() : nullptr;
}
EMSCRIPTEN_KEEPALIVE double recorder_picture_start() {
  return recording ? static_cast<double>(recording->pictures.ReadyStartMicroseconds()) : 0;
}
EMSCRIPTEN_KEEPALIVE double recorder_picture_length() {
  return recording ? static_cast<double>(recording->pictures.ReadyMicroseconds()) : 0;
}
EMSCRIPTEN_KEEPALIVE void recorder_picture_taken() {
  if (recording) recording->pictures.Taken();
}

EMSCRIPTEN_KEEPALIVE double recorder_retraces() {
  return recording ? static_cast<double>(recording->session.Retraces()) : 0;
}

}  // extern "C"
