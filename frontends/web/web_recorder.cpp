// The web page's recordings, a module of its own that the page loads only when asked: the show
// on a second emulated PC in virtual time. A GIF is encoded by the same C++ and giflib as
// korvelin --record, into memory that the page empties as the run goes on; for a video each new
// picture, painted at the video's size, waits with its start and length for the page to give it
// to the browser's encoder.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "command_line/exit_codes.h"
#include "display/rgba_picture.h"
#include "frontends/web/page_schedule.h"
#include "frontends/web/recording_state.h"
#include "machine/pc.h"
#include "record/gif_encoder.h"
#include "record/video_pictures.h"
#include "record/video_recorder.h"
#include "session/show_session.h"
#include "show/show.h"

namespace {

// The GIF's bytes, appended as the encoder writes them until the page takes them.
class GifSink : public FrameSink, private GifDestination {
 public:
  explicit GifSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {
    // A GIF that cannot open says why at the first frame.
    encoder_.Open();
  }
  bool Frame(const DisplayedFrame& frame) override { return encoder_.Frame(frame) || Failed(); }
  bool Finish() override { return encoder_.Finish() || Failed(); }

 private:
  bool Write(const uint8_t* data, size_t size, std::string&) override {
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
  }
  bool Failed() {
    error_ = encoder_.Error();
    return false;
  }

  std::vector<uint8_t>& bytes_;
  GifEncoder encoder_{*this, "the GIF"};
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
      sinks.push_back(std::make_unique<GifSink>(gifBytes));
    } else {
      sinks.push_back(std::make_unique<PictureSink>(pictures));
    }
    return sinks;
  }

  Pc pc{RunShow, ""};             // only the files the page gives: the module has no file system
  VideoPictures pictures;         // a video's, before the session that fills them
  std::vector<uint8_t> gifBytes;  // the GIF's, not yet taken by the page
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
// keystrokes; a GIF's bytes wait for the page to take them, a video's pictures are painted when
// asked for.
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
// not taken before the next one came; and why (NUL-terminated, empty when nothing failed).
EMSCRIPTEN_KEEPALIVE int recorder_output_failed() {
  return recording && recording->session.ExitCode() == kExitOutputFailed;
}
EMSCRIPTEN_KEEPALIVE const char* recorder_failure() {
  if (!recording || recording->session.Messages().empty()) return "";
  return recording->session.Messages().front().c_str();
}

// The GIF's bytes encoded since the page last took them, and their count; recorder_gif_taken()
// once the page has copied them, which frees their room for the bytes still to come.
EMSCRIPTEN_KEEPALIVE const uint8_t* recorder_gif_bytes() {
  return recording ? recording->gifBytes.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int recorder_gif_size() {
  return recording ? static_cast<int>(recording->gifBytes.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE void recorder_gif_taken() {
  if (recording) recording->gifBytes.clear();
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
