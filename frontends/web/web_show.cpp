// The web page's front end: the functions the page calls to run one show session on the
// emulated PC, step it through retraces and read back its display, state and console.
#include <emscripten.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/frame_colours.h"
#include "display/rgba_picture.h"
#include "display/view_layout.h"
#include "frame/capture_record.h"
#include "frontends/web/page_schedule.h"
#include "machine/pc.h"
#include "machine/retrace_grid.h"
#include "session/picture_turns.h"
#include "session/show_session.h"
#include "show/key_checks.h"
#include "show/show.h"

// The show's standard output (1) and error (2) go to the page as they are written.
EM_JS(void, SendToPage, (int stream, const char* text, size_t length),
      { Module["onConsole"](stream, text, length); });

namespace {

struct WebShow {
  explicit WebShow(SessionSettings settings) : session(pc, std::move(settings), {}) {
    pc.SetConsole([](ConsoleStream stream, std::string_view text) {
      SendToPage(stream == ConsoleStream::kOut ? 1 : 2, text.data(), text.size());
    });
  }

  // Pictures in turn by the rule the native program follows, the page's pictures named by their
  // places, the first one showing: each turnover waits until the rule has the next one's files.
  void ShowInTurn(int count) {
    turns.emplace([this](const std::string&) { named = true; });
    std::vector<std::string> places;
    for (int at = 0; at < count; ++at) places.push_back(std::to_string(at));
    turns->Begin(std::move(places), 0);
    pc.SetTurnover(KeyChecksThroughTurns(kDefaultTurns), [this](DosDrive& drive) {
      if (!turns->GiveNext(drive)) return false;
      pictureStart = pc.Retraces();
      ++turnovers;
      return true;
    });
  }

  // The drive holds only the files the page gives it: the module has no file system.
  Pc pc{RunShow, ""};
  ShowSession session;
  std::optional<PictureTurns> turns;
  DriveFiles nextFiles;  // the wanted picture's files, as the page gives them
  bool named = false;    // the rule named the last failure: the page says so
  uint64_t turnovers = 0;
  uint64_t pictureStart = 0;  // the retrace before the present picture's first
};

// The largest retrace the page's clock counts to, as the double the page gets.
constexpr double kLargestPageTime = static_cast<double>(kLargestPageCount);

std::unique_ptr<WebShow> show;
std::array<uint8_t, kCaptureRecordBytes> record;
// The page's canvas, drawn here at its size in device pixels, and the part of it that changed
// with the last paint: x, y, width, height.
RgbaPicture canvas;
std::array<int32_t, 4> changed;
// What a shader draws from instead, where the page uses one: the frame last handed over.
struct ShaderFrame {
  DisplayedFrame shown;
  PixelColours colours{};
  bool valid = false;
};
ShaderFrame shaderFrame;
std::array<int32_t, 6> place;

}  // namespace

extern "C" {

// Memory the page fills for its calls, and gives back.
EMSCRIPTEN_KEEPALIVE void* korvelin_allocate(size_t bytes) {
  return malloc(bytes);
}
EMSCRIPTEN_KEEPALIVE void korvelin_release(void* memory) {
  free(memory);
}

// A new session, with no files until korvelin_add_file gives them; the show opens them at its
// first step. stop: the
// retrace limit, or none when it is not a count (the page passes -1). keys: the retraces at
// which scripted keystrokes arrive; any that is not a count is left out.
EMSCRIPTEN_KEEPALIVE void korvelin_begin(double stop, const double* keys, int keyCount) {
  SessionSettings settings = SettingsFromPage(stop, keys, keyCount);
  settings.keepShownFrame = true;  // the page draws between its calls
  show.reset();                    // one machine at a time
  show = std::make_unique<WebShow>(std::move(settings));
}

// A file on the emulated drive of the session begun last: name (NUL-terminated), its bytes.
EMSCRIPTEN_KEEPALIVE void korvelin_add_file(const char* name, const uint8_t* bytes, int length) {
  if (!show || name == nullptr || length < 0 || (bytes == nullptr && length > 0)) return;
  show->pc.drive().AddFile(name, std::vector<uint8_t>(bytes, bytes + length));
}

// Several pictures in turn for the session begun last, count of them, the first showing: after
// kDefaultTurns turns of each, the next one that the page could make; until it has, the machine
// holds (the state "holding"), so the show never runs ahead of the page. The page does what the
// rule asks (korvelin_turns_task): list its pictures, or make the files of one of them.
EMSCRIPTEN_KEEPALIVE void korvelin_show_in_turn(int count) {
  if (show && count > 1) show->ShowInTurn(count);
}
// 0 nothing, 1 list the pictures (korvelin_turns_listed), 2 make the files of picture
// korvelin_turns_wanted (korvelin_add_next_file and korvelin_turns_made, or
// korvelin_turns_failed).
EMSCRIPTEN_KEEPALIVE int korvelin_turns_task() {
  return show && show->turns ? static_cast<int>(show->turns->Pending()) : 0;
}
EMSCRIPTEN_KEEPALIVE int korvelin_turns_wanted() {
  if (!show || !show->turns || show->turns->Pending() != PictureTurns::Task::kMake) return -1;
  return atoi(show->turns->Wanted().c_str());
}
EMSCRIPTEN_KEEPALIVE void korvelin_turns_listed() {
  if (!show || !show->turns || show->turns->Pending() != PictureTurns::Task::kList) return;
  std::vector<std::string> places;
  for (size_t at = 0; at < show->turns->Count(); ++at) places.push_back(std::to_string(at));
  show->turns->Listed(std::move(places), {});
}
EMSCRIPTEN_KEEPALIVE void korvelin_add_next_file(const char* name, const uint8_t* bytes,
                                                 int length) {
  if (!show || name == nullptr || length < 0 || (bytes == nullptr && length > 0)) return;
  show->nextFiles.emplace_back(name, std::vector<uint8_t>(bytes, bytes + length));
}
EMSCRIPTEN_KEEPALIVE void korvelin_turns_made() {
  if (!show || !show->turns) return;
  show->turns->Made(std::move(show->nextFiles));
  show->nextFiles.clear();
}
// Why the wanted picture cannot be made; 1 when the page is to say so: once for as long as it
// fails.
EMSCRIPTEN_KEEPALIVE int korvelin_turns_failed(const char* reason) {
  if (!show || !show->turns || reason == nullptr) return 0;
  show->named = false;
  show->turns->Failed(reason);
  return show->named;
}
// 1 when the next turnover can go on: the rule has what comes next, and asks nothing.
EMSCRIPTEN_KEEPALIVE int korvelin_next_ready() {
  return show && show->turns && show->turns->Pending() == PictureTurns::Task::kNone;
}
// The picture that shows, from 0.
EMSCRIPTEN_KEEPALIVE int korvelin_picture_index() {
  if (!show || !show->turns || show->turns->PresentIndex() == SIZE_MAX) return 0;
  return static_cast<int>(show->turns->PresentIndex());
}
// How many turnovers the session has made, and the retrace before the present picture's first.
EMSCRIPTEN_KEEPALIVE double korvelin_turnovers() {
  return show ? static_cast<double>(show->turnovers) : 0;
}
EMSCRIPTEN_KEEPALIVE double korvelin_picture_start() {
  return show ? static_cast<double>(show->pictureStart) : 0;
}

// Steps until retrace `target` has begun, or the show waits for a key that none gives, holds
// for the next picture, stops at the limit or ends. Returns nothing: the page reads the state
// after. A holding machine is asked again, and goes on once the next picture has been given.
EMSCRIPTEN_KEEPALIVE void korvelin_run_until(double target) {
  if (show) show->session.RunUntil(RetraceTarget(target));
}

// A keystroke from the user; a show waiting for one runs on at the next step.
EMSCRIPTEN_KEEPALIVE int korvelin_push_key(int keystroke) {
  return show && show->session.PushKey(static_cast<uint16_t>(keystroke));
}

// How many keystrokes wait in the BIOS buffer for the show to take them.
EMSCRIPTEN_KEEPALIVE int korvelin_keys_waiting() {
  return show ? show->pc.keyboard().Count() : 0;
}

// How many retraces ago, as of the one on screen, the show last looked for a key; -1 before it
// first did (in the fade-in). A key waits until it looks again.
EMSCRIPTEN_KEEPALIVE double korvelin_retraces_since_key_check() {
  if (!show || show->pc.LastKeyCheck() < 0) return -1;
  return static_cast<double>(show->pc.Retraces()) - static_cast<double>(show->pc.LastKeyCheck());
}

// The page's clock on the retrace grid, as the window's pacer keeps it: when retrace k begins,
// in milliseconds from retrace 0 (whole nanoseconds); and the last retrace that has begun
// `elapsed` milliseconds after retrace 0, that time taken to the nearest nanosecond, so that a
// retrace due exactly then is never lost to a double's rounding.
EMSCRIPTEN_KEEPALIVE double korvelin_retrace_start(double k) {
  if (!(k >= 0 && k < kLargestPageTime)) return 0;
  return static_cast<double>(RetraceOffset(static_cast<uint64_t>(k))) / 1e6;
}
EMSCRIPTEN_KEEPALIVE double korvelin_retrace_due(double elapsed) {
  if (!(elapsed >= 0 && elapsed < 9e15)) return elapsed >= 0 ? kLargestPageTime : -1;
  return static_cast<double>(FirstRetraceAfter(llround(elapsed * 1e6)) - 1);
}

// The session's state, numbered as the page's facts name them (kStateNames).
EMSCRIPTEN_KEEPALIVE int korvelin_state() {
  return static_cast<int>(show ? show->session.State() : SessionState::kEnded);
}

// The retrace on screen: a stopped show stays on the last one within the limit.
EMSCRIPTEN_KEEPALIVE double korvelin_retraces() {
  if (!show) return 0;
  uint64_t retraces = show->session.Retraces();
  if (show->session.State() == SessionState::kStopped) retraces = retraces - 1;
  return static_cast<double>(retraces);
}

EMSCRIPTEN_KEEPALIVE int korvelin_exit_code() {
  return show ? show->session.ExitCode() : 0;
}

EMSCRIPTEN_KEEPALIVE int korvelin_text_mode() {
  return show && !show->session.ShownFrame().InGraphicsMode();
}

// The last retrace's display as --capture records it.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_record() {
  if (!show) return nullptr;
  PackCaptureRecord(show->session.RetraceFrame(), record.data());
  return record.data();
}

// Draws what the page shows at the canvas's size, width x height device pixels, as the window
// draws it. Returns 1 when the picture changed since the last paint (korvelin_changed says
// where), 0 when the canvas already shows it, and -1 when the size cannot be drawn. whole: the
// canvas was cleared, so all of it is drawn.
EMSCRIPTEN_KEEPALIVE int korvelin_paint(int width, int height, int whole) {
  if (!canvas.Resize(width, height)) return -1;
  if (whole || !show) canvas.Invalidate();
  if (!show) return 0;
  const std::vector<PaintedRect>& painted = canvas.Paint(show->session.ShownFrame());
  if (painted.empty()) return 0;
  // Every part spans the picture's width: one rectangle from the first row to the last.
  const PaintedRect &first = painted.front(), &last = painted.back();
  changed = {first.x, first.y, first.width, last.y + last.height - first.y};
  return 1;
}

// The canvas's pixels, red, green, blue and 255 bytes, rows top first; null before a paint.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_pixels() {
  return canvas.Pixels();
}

// Where the last paint that returned 1 changed the canvas: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int32_t* korvelin_changed() {
  return changed.data();
}

// For a shader that draws the picture itself: 1 when what the page shows differs from the frame
// handed over last (or whole is set), which korvelin_shader_indices and korvelin_shader_colours
// then give; 0 when it is the same.
EMSCRIPTEN_KEEPALIVE int korvelin_shader_frame(int whole) {
  if (!show) return 0;
  ShaderFrame& frame = shaderFrame;
  if (frame.valid && !whole && frame.shown == show->session.ShownFrame()) return 0;
  frame.shown = show->session.ShownFrame();
  frame.colours = RgbaPixelColours(frame.shown);
  frame.valid = true;
  return 1;
}

// The 320x200 colour indices of the frame handed over, rows top first.
EMSCRIPTEN_KEEPALIVE const uint8_t* korvelin_shader_indices() {
  return shaderFrame.shown.indices.data();
}

// Its 256 colours, red, green, blue and 255 bytes each.
EMSCRIPTEN_KEEPALIVE const uint32_t* korvelin_shader_colours() {
  return shaderFrame.colours.data();
}

// Where the picture goes on a canvas of width x height: x, y, width, height and the whole-number
// enlargement across and down, as the painter places it.
EMSCRIPTEN_KEEPALIVE const int32_t* korvelin_place(int width, int height) {
  ViewLayout l = FitPicture(width, height);
  place = {l.x, l.y, l.width, l.height, l.prescaleX, l.prescaleY};
  return place.data();
}

}  // extern "C"
