// The walk: ffmpeg decodes the capture into indices and palette per frame; the emulated PC is
// stepped as far as the walk needs, keeping the colours of recent retraces. Colours are held
// as 18-bit DAC values: DOSBox widens the DAC's six bits to eight, and its top six are them.
#include "tests/dos/video_walk.h"

#include <stdio.h>

#include <deque>
#include <vector>

#include "machine/pc.h"
#include "machine/take_displayed_frame.h"
#include "show/show.h"

namespace {

constexpr size_t kPixels = kScreenBytes;
constexpr size_t kPaletteBytes = 4 * 256;  // ffmpeg's palette: one 32-bit ARGB word per colour
// A DOSBox frame is looked for this many retraces ahead: the stretch cycle holds each frame
// for ten, and a slow show falls behind by more.
constexpr uint64_t kLookAhead = 40;

using Colours = std::vector<uint32_t>;

class Retraces {
 public:
  explicit Retraces(const std::string& folder) : pc_(RunShow, folder) {
    pc_.SetConsole([](ConsoleStream, std::string_view) {});
  }
  // The colours at retrace n, at least the first one kept; empty once the show has ended.
  const Colours* At(uint64_t n) {
    while (first_ + kept_.size() <= n) {
      if (!StepToRetrace()) return nullptr;
    }
    while (n > first_ + kLookAhead + 2 && !kept_.empty()) {
      kept_.pop_front();
      ++first_;
    }
    return n < first_ ? nullptr : &kept_[n - first_];
  }

 private:
  bool StepToRetrace() {
    for (;;) {
      PcEvent event = pc_.Step();
      if (event == PcEvent::kExit) return false;
      if (event == PcEvent::kRetrace) break;
    }
    DisplayedFrame frame;
    TakeDisplayedFrame(pc_.vga(), frame);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
      const uint8_t* c = &frame.dac[3 * i];
      palette[i] =
          frame.InGraphicsMode() ? (c[0] & 63u) << 12 | (c[1] & 63u) << 6 | (c[2] & 63u) : 0;
    }
    Colours colours(kPixels);
    for (size_t p = 0; p < kPixels; ++p) colours[p] = palette[frame.indices[p]];
    kept_.push_back(std::move(colours));
    return true;
  }

  Pc pc_;
  std::deque<Colours> kept_;
  uint64_t first_ = 1;  // retrace of kept_.front()
};

bool Whole(const Colours& dos, const Colours& retrace) {
  return dos == retrace;
}

bool Tear(const Colours& dos, const Colours& older, const Colours& newer) {
  for (size_t p = 0; p < kPixels; ++p) {
    if (dos[p] != older[p] && dos[p] != newer[p]) return false;
  }
  return true;
}

bool ReadFrame(FILE* in, Colours& colours) {
  static std::vector<uint8_t> frame(kPixels + kPaletteBytes);
  if (fread(frame.data(), 1, frame.size(), in) != frame.size()) return false;
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* c = &frame[kPixels + 4 * i];  // B, G, R, A in memory
    palette[i] = uint32_t{c[2]} >> 2 << 12 | uint32_t{c[1]} >> 2 << 6 | uint32_t{c[0]} >> 2;
  }
  colours.resize(kPixels);
  for (size_t p = 0; p < kPixels; ++p) colours[p] = palette[frame[p]];
  return true;
}

}  // namespace

VideoWalk WalkDosBoxVideo(const std::string& video, const std::string& showFolder,
                          uint64_t lastRetrace) {
  VideoWalk walk;
  std::string command = "ffmpeg -v error -i '" + video +
                        "' -map 0:v -vsync passthrough -f rawvideo -pix_fmt pal8 - 2>/dev/null";
  FILE* in = popen(command.c_str(), "r");
  if (in == nullptr) {
    walk.error = "cannot run ffmpeg";
    return walk;
  }
  Retraces retraces(showFolder);
  Colours dos;
  uint64_t at = 1, newestBefore = 0;
  while (at < lastRetrace) {
    if (!ReadFrame(in, dos)) {
      walk.error = "the video ends before retrace " + std::to_string(lastRetrace) + ", at " +
                   std::to_string(at);
      break;
    }
    ++walk.frames;
    uint64_t newest = 0;
    for (uint64_t k = at; k <= at + kLookAhead && newest == 0; ++k) {
      const Colours* older = retraces.At(k);
      const Colours* newer = retraces.At(k + 1);
      if (older == nullptr || newer == nullptr) break;
      if (Whole(dos, *older)) {
        newest = k;
        ++walk.whole;
      } else if (Whole(dos, *newer)) {
        newest = k + 1;
        ++walk.whole;
      } else if (Tear(dos, *older, *newer)) {
        newest = k + 1;
        ++walk.tears;
      }
      if (newest != 0) at = k;
    }
    if (newest == 0) {
      if (walk.firstBad < 0) walk.firstBad = walk.frames - 1;
      ++walk.bad;
      continue;
    }
    if (newest >= kFirstPathRetrace && newest <= kLastPathRetrace) {
      ++walk.pathFrames;
      if (newestBefore >= kFirstPathRetrace && newest == newestBefore + 1) ++walk.pathSteps;
    }
    newestBefore = newest;
  }
  // The rest of the video is not needed: ffmpeg may end on a closed pipe, which is why its
  // messages are not shown.
  pclose(in);
  return walk;
}
