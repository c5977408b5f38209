// Any sequence of displays, recorded as an animated WebP: the writer stays inside its buffers,
// and what it writes decodes again at 320x200, each frame beginning at a retrace's time in
// milliseconds and showing, in the middle of every retrace, the screen as that retrace did.
#include <stdlib.h>
#include <unistd.h>
#include <webp/demux.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "output/placing.h"
#include "record/frame_times.h"
#include "record/webp_recorder.h"
#include "tests/fuzz/display_steps.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const std::string& WebpPath() {
  static const std::string path = FuzzFolder("webp") + "/show.webp";
  return path;
}

struct Decoded {
  uint64_t look;
  int start, end;  // milliseconds
};

std::vector<Decoded> Decode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  WebPData data = {bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) abort();
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  WebPAnimInfo info{};
  if (decoder == nullptr || !WebPAnimDecoderGetInfo(decoder, &info) ||
      info.canvas_width != kScreenWidth || info.canvas_height != kScreenHeight) {
    abort();
  }
  static std::array<uint8_t, 3 * kScreenBytes> rgb;
  std::vector<Decoded> frames;
  int start = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int end = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &end) || end < start) abort();
    for (int p = 0; p < kScreenBytes; ++p) {
      if (rgba[4 * p + 3] != 255) abort();
      memcpy(&rgb[3 * p], &rgba[4 * p], 3);
    }
    frames.push_back({HashRgb(rgb.data(), rgb.size()), start, end});
    start = end;
  }
  WebPAnimDecoderDelete(decoder);
  return frames;
}

// Retrace n's middle, in milliseconds, is between RetraceMilliseconds(n) and that of n + 1.
void CheckAgainst(const ShownLog& log, const std::vector<Decoded>& frames) {
  if (frames.empty()) abort();
  // A single retrace is a still picture, which has no duration.
  if (log.Retraces() == 1) {
    if (frames.size() != 1 || frames[0].look != log.Look(0)) abort();
    return;
  }
  size_t shown = 0;
  for (size_t retrace = 0; retrace < log.Retraces(); ++retrace) {
    double middle = (retrace + 0.5) * 1e6 / kRetracesPerKilosecond;
    while (shown + 1 < frames.size() && frames[shown].end <= middle) ++shown;
    if (frames[shown].look != log.Look(retrace)) abort();
  }
  for (const Decoded& frame : frames) {
    // Each frame lasts, and begins at a retrace's start, to the millisecond.
    if (frame.end <= frame.start) abort();
    uint64_t retrace = frame.start * kRetracesPerKilosecond / 1000000;
    if (RetraceMilliseconds(retrace) != static_cast<uint64_t>(frame.start) &&
        RetraceMilliseconds(retrace + 1) != static_cast<uint64_t>(frame.start)) {
      abort();
    }
  }
  if (static_cast<uint64_t>(frames.back().end) != RetraceMilliseconds(log.Retraces())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto log = std::make_unique<ShownLog>();
  {
    WebpRecorder webp;
    if (!webp.Open(WebpPath())) abort();
    PlaySteps(data, size, [&](const DisplayedFrame& frame) {
      log->Add(frame);
      if (!webp.Frame(frame)) abort();
    });
    if (!webp.Finish()) abort();
    // A finished recording waits under its temporary name until the run places it.
    std::string error;
    if (!output::PlaceTogether({webp.Output()}, true, error)) abort();
  }
  CheckAgainst(*log, Decode(WebpPath()));
  unlink(WebpPath().c_str());
  return 0;
}
