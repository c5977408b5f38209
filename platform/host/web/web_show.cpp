// The web page's front end: the functions the page calls to run one show session on the
// emulated PC, step it through retraces and read back its display, state and console.
#include <emscripten.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "picture/photo_limits.h"
#include "platform/host/machine/displayed_frame.h"
#include "platform/host/machine/pc.h"
#include "platform/host/machine/vga.h"
#include "platform/host/session/capture_record.h"
#include "platform/host/session/exit_codes.h"
#include "platform/host/session/show_session.h"
#include "show/show.h"

// The show's standard output (1) and error (2) go to the page as they are written.
EM_JS(void, SendToPage, (int stream, const char* text, size_t length),
      { Module["onConsole"](stream, text, length); });

namespace {

// As the page names them: window.korvelin.state.
enum class WebState : int { kRunning, kWaiting, kStopped, kEnded };

// The page writes the show's files into this folder of Emscripten's memory file system.
constexpr char kDriveFolder[] = "/show";

struct WebShow {
  explicit WebShow(SessionSettings settings) : session(pc, std::move(settings), {}) {
    pc.SetConsole([](ConsoleStream stream, std::string_view text) {
      SendToPage(stream == ConsoleStream::kOut ? 1 : 2, text.data(), text.size());
    });
    TakeDisplayedFrame(pc.vga(), retraceFrame);
  }

  Pc pc{RunShow, kDriveFolder};
  ShowSession session;
  WebState state = WebState::kRunning;
  // The display as the last retrace began, as --capture records it; a stopped show stays on it.
  DisplayedFrame retraceFrame;
  // The display as the show left it when it ended: the closing text's mode.
  DisplayedFrame finalFrame;
  const DisplayedFrame* shown = &retraceFrame;
};

std::unique_ptr<WebShow> show;
std::string photoRefusal;
std::array<uint8_t, kCaptureRecordBytes> record;
std::array<uint8_t, 4 * kScreenBytes> rgba;

// A retrace count from the page: a whole number from 0 to 2^53, which a double holds exactly;
// anything else (negative, fractional, NaN) is refused rather than converted.
bool ToCount(double value, uint64_t& count) {
  constexpr double kLargest = 9007199254740992.0;
  if (!(value >= 0 && value <= kLargest) ||
      value != static_cast<double>(static_cast<uint64_t>(value))) {
    return false;
  }
  count = static_cast<uint64_t>(value);
  return true;
}

// A side in pixels from the page: 0 (no pixels) when it is not a count, and held within what
// a long long holds, where it stays out of range.
long long Side(double value) {
  uint64_t count = 0;
  if (!ToCount(value, count)) return 0;
  return static_cast<long long>(std::min<uint64_t>(count, uint64_t{1} << 40));
}

void OnEnded(WebShow& web) {
  if (web.session.ExitCode() == kExitStopped) {
    web.state = WebState::kStopped;  // the last retrace's frame stays up
    return;
  }
  web.state = WebState::kEnded;
  TakeDisplayedFrame(web.pc.vga(), web.finalFrame);
  web.shown = &web.finalFrame;
}

}  // namespace

extern "C" {

// A new session; files are read from the drive folder as the show opens them. stop: the
// retrace limit, or none when it is not a count (the page passes -1). keys: the retraces at
// which scripted keystrokes arrive; any that is not a count is left out.
EMSCRIPTEN_KEEPALIVE void korvelin_begin(double stop, const double* keys, int keyCount) {
  SessionSettings settings;
  for (int i = 0; i < keyCount; ++i) {
    if (uint64_t key; ToCount(keys[i], key)) settings.keyAt.push_back(key);
  }
  if (uint64_t limit; ToCount(stop, limit)) settings.maxRetraces = limit;
  show.reset();  // one machine at a time
  show = std::make_unique<WebShow>(std::move(settings));
}

// Steps until retrace `target` has begun, or the show waits for a key that none gives, stops
// at the limit or ends. Returns nothing: the page reads the state after.
EMSCRIPTEN_KEEPALIVE void korvelin_run_until(double target) {
  if (!show || show->state != WebState::kRunning) return;
  ShowSession& session = show->session;
  while (static_cast<double>(session.Retraces()) < target) {
    switch (session.Step()) {
      case SessionEvent::kFrame:
        // The next step may end the show or wait, and the display moves on: keep it now.
        TakeDisplayedFrame(show->pc.vga(), show->retraceFrame);
        break;
      case SessionEvent::kKeyWait:
        break;
      case SessionEvent::kNoKeyLeft:
        show->state = WebState::kWaiting;
        return;
      case SessionEvent::kEnded:
        OnEnded(*show);
        return;
    }
  }
}

// A keystroke from the user; a show waiting for one runs on at the next step.
EMSCRIPTEN_KEEPALIVE int korvelin_push_key(int keystroke) {
  if (!show) return 0;
  bool stored = show->pc.keyboard().Push(static_cast<uint16_t>(keystroke));
  if (show->state == WebState::kWaiting) show->state = WebState::kRunning;
  return stored;
}

// The VGA's retrace rate, the machine's one value of it, for the page's clock.
EMSCRIPTEN_KEEPALIVE double korvelin_retraces_per_kilosecond() {
  return static_cast<double>(kRetracesPerKilosecond);
}

EMSCRIPTEN_KEEPALIVE int korvelin_state() {
  return static_cast<int>(show ? show->state : WebState::kEnded);
}

// The retrace on screen: a stopped show stays on the last one within the limit.
EMSCRIPTEN_KEEPALIVE double korvelin_retraces() {
  if (!show) return 0;
  uint64_t retraces = show->session.Retraces();
  if (show->state == WebState::kStopped) retraces = retraces - 1;
  return static_cast<double>(retraces);
}

EMSCRIPTEN_KEEPALIVE int korvelin_exit_code() {
  return show ? show->session.ExitCode() : 0;
}

EMSCRIPTEN_KEEPALIVE int korvelin_text_mode() {
  return show && !show->shown->InGraphicsMode();
}

// Why the page must not read the photo `name`, in the native programs' words: for its size in
// bytes, and, where width is not negative, for its size in pixels from its header. Null when it
// may be read; the text stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* korvelin_photo_refusal(const char* name, double bytes,
                                                        double width, double height) {
  uint64_t size = 0;
  std::string why = ToCount(bytes, size) ? photo_limits::FileSizeRefusal(size)
                                         : photo_limits::StreamSizeRefusal();
  if (why.empty() && width >= 0) why = photo_limits::PictureSizeRefusal(Side(width), Side(height));
  if (why.empty()) return nullptr;
  photoRefusal = photo_limits::Refusal(name, why);
  return photoRefusal.c_str();
}

// The last retrace's display as --capture records it.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_record() {
  if (!show) return nullptr;
  PackCaptureRecord(show->retraceFrame, record.data());
  return record.data();
}

// What the page shows, as red, green, blue, alpha bytes for a canvas.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_colours() {
  if (!show) return nullptr;
  FrameToRgba(*show->shown, rgba.data());
  return rgba.data();
}

}  // extern "C"
