// The web page's GIF recording, a module of its own that the page loads only when asked: the
// show on a second emulated PC in virtual time, its retraces laid on the GIF's grid by the same
// code as korvelin --record, and each frame handed to the page's GIF encoder.
#include <emscripten.h>
#include <stdint.h>

#include <memory>
#include <vector>

#include "platform/host/machine/pc.h"
#include "platform/host/record/gif_frames.h"
#include "platform/host/session/show_session.h"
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

constexpr char kDriveFolder[] = "/show";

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
  explicit Recording(SessionSettings settings) : session(pc, std::move(settings), Sinks()) {}
  static FrameSinks Sinks() {
    FrameSinks sinks;
    sinks.push_back(std::make_unique<ImageSink>());
    return sinks;
  }

  Pc pc{RunShow, kDriveFolder};
  ShowSession session;
};

std::unique_ptr<Recording> recording;

// A retrace count from the page: a whole number from 0 to 2^53, else refused.
bool ToCount(double value, uint64_t& count) {
  constexpr double kLargest = 9007199254740992.0;
  if (!(value >= 0 && value <= kLargest) ||
      value != static_cast<double>(static_cast<uint64_t>(value))) {
    return false;
  }
  count = static_cast<uint64_t>(value);
  return true;
}

// As the page names them.
enum class RecordingState : int { kRunning, kWaiting, kEnded };

}  // namespace

extern "C" {

// A new recording of the show on the files in the drive folder, with the retrace limit (none
// when it is not a count: the page passes -1) and the retraces of the scripted keystrokes.
EMSCRIPTEN_KEEPALIVE void recorder_begin(double stop, const double* keys, int keyCount) {
  SessionSettings settings;
  for (int i = 0; i < keyCount; ++i) {
    if (uint64_t key; ToCount(keys[i], key)) settings.keyAt.push_back(key);
  }
  if (uint64_t limit; ToCount(stop, limit)) settings.maxRetraces = limit;
  recording.reset();
  recording = std::make_unique<Recording>(std::move(settings));
}

// Runs until retrace `target` has begun or the show ends (the GIF is then complete), or waits
// for a key that no schedule gives (it never would be).
EMSCRIPTEN_KEEPALIVE int recorder_run_until(double target) {
  if (!recording) return static_cast<int>(RecordingState::kEnded);
  ShowSession& session = recording->session;
  while (static_cast<double>(session.Retraces()) < target) {
    switch (session.Step()) {
      case SessionEvent::kFrame:
      case SessionEvent::kKeyWait:
        break;
      case SessionEvent::kNoKeyLeft:
        return static_cast<int>(RecordingState::kWaiting);
      case SessionEvent::kEnded:
        return static_cast<int>(RecordingState::kEnded);
    }
  }
  return static_cast<int>(RecordingState::kRunning);
}

EMSCRIPTEN_KEEPALIVE double recorder_retraces() {
  return recording ? static_cast<double>(recording->session.Retraces()) : 0;
}

// The show's exit code once ended: 0 or the retrace limit's, or that of a failed encoder.
EMSCRIPTEN_KEEPALIVE int recorder_exit_code() {
  return recording ? recording->session.ExitCode() : 0;
}

}  // extern "C"
