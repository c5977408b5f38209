// Decoding recordings for the tests.
#include "tests/record/recording_decode.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/support/started_program.h"

// Decodes GIF and WebP recordings into full 320x200 RGB pictures and checks them against the
// capture of the same run. The decoders report a broken file as a test failure and hand back the
// frames read so far, so a caller can go on with a short or empty list. Both comparisons turn a
// frame's time into a retrace number, counted from 1, and compare its pixels with the picture
// worked out from that capture record. The process helpers at the end need environ, which a
// started program is given as its environment.
extern char** environ;

namespace {

constexpr int kWidth = 320, kHeight = 200;
// 192000 bytes: three per pixel, rows from the top, with no padding. The decoded frames and the
// capture's pictures share this layout, so whole vectors can be compared.
constexpr size_t kRgbBytes = 3 * kWidth * kHeight;
constexpr uint8_t kGraphicsMode = 0x13;
constexpr double kRetracesPerSecond = 70.086;
// The longest GIF delay that keeps to the 2-centisecond steps.
constexpr int kLongestDelay = 65534;

struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};

// The smallest box around the pixels that differ; width 0 when none do.
Box ChangedBox(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  // The limits start inside out, so the first differing pixel sets all four, and right stays -1
  // when no pixel differs.
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      size_t at = 3 * static_cast<size_t>(y * kWidth + x);
      if (std::equal(&before[at], &before[at] + 3, &after[at])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {0, 0, 0, 0};
  // right and bottom are themselves changed pixels, hence the + 1: changes at 10,5 and 3,150 give
  // left 3, top 5, width 8, height 146.
  return {left, top, right - left + 1, bottom - top + 1};
}

// Equal means the same colours in the same order; the counts are compared first so that the loop
// stays inside both maps.
bool SameMap(const ColorMapObject& a, const ColorMapObject& b) {
  if (a.ColorCount != b.ColorCount) return false;
  for (int i = 0; i < a.ColorCount; ++i) {
    const GifColorType &p = a.Colors[i], &q = b.Colors[i];
    if (p.Red != q.Red || p.Green != q.Green || p.Blue != q.Blue) return false;
  }
  return true;
}

// Draws image i of gif over screen; false, with the failure added, for an image that breaks
// the rules DecodeGif checks.
bool DrawGifImage(const GifFileType* gif, int i, std::vector<uint8_t>& screen) {
  const SavedImage& image = gif->SavedImages[i];
  const GifImageDesc& desc = image.ImageDesc;
  // An image's own colour map takes precedence over the global one; a GIF may have neither, which
  // the next check refuses.
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  Box box = {desc.Left, desc.Top, desc.Width, desc.Height};
  if (box.left < 0 || box.top < 0 || box.width < 1 || box.height < 1 ||
      box.left + box.width > kWidth || box.top + box.height > kHeight || map == nullptr) {
    ADD_FAILURE() << "image " << i << " is not a picture on the screen";
    return false;
  }
  // This adds a failure but does not return: the image can still be drawn, so the checks after it
  // run too.
  if (desc.ColorMap != nullptr && gif->SColorMap != nullptr &&
      SameMap(*desc.ColorMap, *gif->SColorMap)) {
    ADD_FAILURE() << "image " << i << " has a local colour map equal to the global one";
  }
  std::vector<uint8_t> before = screen;
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      int index = image.RasterBits[y * box.width + x];
      // Checked before the lookup, since a pixel value can be past the end of a map with fewer
      // than 256 colours.
      if (index >= map->ColorCount) {
        ADD_FAILURE() << "image " << i << " uses a colour its map lacks";
        return false;
      }
      const GifColorType& colour = map->Colors[index];
      size_t at = 3 * static_cast<size_t>((box.top + y) * kWidth + box.left + x);
      screen[at] = colour.Red;
      screen[at + 1] = colour.Green;
      screen[at + 2] = colour.Blue;
    }
  }
  // The comparison is by colour, not index, so a pixel redrawn in the colour it already had does
  // not count as changed. The first image has nothing before it and must cover the screen.
  Box changed = i == 0 ? Box{0, 0, kWidth, kHeight} : ChangedBox(before, screen);
  // A GIF image cannot be empty, so a frame that changes nothing, such as the rest of a split long
  // delay, must be the single pixel at 0,0.
  if (changed.width == 0) changed = {0, 0, 1, 1};
  if (box != changed) {
    ADD_FAILURE() << "image " << i << " is " << box.width << "x" << box.height << " at " << box.left
                  << "," << box.top << "; the pixels it changes are " << changed.width << "x"
                  << changed.height << " at " << changed.left << "," << changed.top;
    return false;
  }
  return true;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records' pictures, each worked out once.
class RecordPictures {
 public:
  // Keeps a reference, so the capture must outlive this object.
  explicit RecordPictures(const CaptureFile& capture) : capture_(capture) {}
  // Only the latest picture is kept, which suits callers that ask in ascending order. The returned
  // reference holds that picture only until another retrace is asked for.
  const std::vector<uint8_t>& Of(size_t retrace) {
    if (retrace != retrace_) picture_ = RecordRgb(capture_.Retrace(retrace));
    retrace_ = retrace;
    return picture_;
  }

 private:
  const CaptureFile& capture_;
  // 0 stands for no picture yet: retraces count from 1, so the first request always works one out.
  size_t retrace_ = 0;
  std::vector<uint8_t> picture_;
};

// Within one retrace of the capture's length.
void ExpectLengthOfCapture(double seconds, const CaptureFile& capture) {
  double show = static_cast<double>(capture.Records()) / kRetracesPerSecond;
  // One retrace is about 14.3 ms, which leaves room for a GIF's end falling on a 20 ms grid: 8
  // retraces last 114.1 ms and six steps 120 ms.
  EXPECT_LE(std::abs(seconds - show), 1 / kRetracesPerSecond)
      << "the recording lasts " << seconds << " s, the show " << show << " s";
}

}  // namespace

std::vector<GifFrame> DecodeGif(const std::string& path) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(code);
    return {};
  }
  std::vector<GifFrame> frames;
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
  } else {
    EXPECT_EQ(gif->SWidth, kWidth);
    EXPECT_EQ(gif->SHeight, kHeight);
    std::vector<uint8_t> screen(kRgbBytes, 0);
    // Stops at the first image that cannot be drawn properly, as later ones build on the screen it
    // would have left.
    for (int i = 0; i < gif->ImageCount && DrawGifImage(gif, i, screen); ++i) {
      // Zeroed so that an image without a control block reads as delay 0 and fails the disposal
      // check as well.
      GraphicsControlBlock control{};
      EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
      EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "image " << i;
      // Copies the screen, so each frame stays whole while the next image is drawn over it.
      frames.push_back({screen, control.DelayTime});
    }
  }
  DGifCloseFile(gif, &code);
  return frames;
}

std::vector<WebpFrame> DecodeWebp(const std::string& path) {
  // The decoder reads from these bytes without copying them, so they must stay alive until it is
  // deleted.
  std::vector<uint8_t> bytes = ReadBytes(path);
  WebPData data = {bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) {
    ADD_FAILURE() << "libwebp does not match its headers";
    return {};
  }
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    ADD_FAILURE() << "cannot read " << path << " as an animated WebP";
    return {};
  }
  WebPAnimInfo info{};
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  EXPECT_EQ(info.canvas_width, static_cast<uint32_t>(kWidth));
  EXPECT_EQ(info.canvas_height, static_cast<uint32_t>(kHeight));
  EXPECT_EQ(info.loop_count, 0u);
  std::vector<WebpFrame> frames;
  int start = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    // The decoder owns this buffer and reuses it for the next frame, so the pixels are copied out
    // below. It gives only the time a frame ends; the start is the end of the frame before.
    uint8_t* rgba = nullptr;
    int end = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
      ADD_FAILURE() << "cannot decode frame " << frames.size() << " of " << path;
      break;
    }
    WebpFrame frame{std::vector<uint8_t>(kRgbBytes), start, end};
    for (size_t p = 0; p < kRgbBytes / 3; ++p) {
      std::copy_n(rgba + 4 * p, 3, &frame.rgb[3 * p]);
      if (rgba[4 * p + 3] != 255) {
        ADD_FAILURE() << "frame " << frames.size() << " is not opaque";
        // Leaves only the pixel loop, giving one failure per frame instead of one per pixel; the
        // frame is still added.
        break;
      }
    }
    frames.push_back(std::move(frame));
    start = end;
  }
  WebPAnimDecoderDelete(decoder);
  return frames;
}

std::vector<uint8_t> RecordRgb(const CaptureRecord& record) {
  if (record.mode != kGraphicsMode) return std::vector<uint8_t>(kRgbBytes, 0);
  std::array<uint8_t, 768> colours;
  // Converts the 256 colours once, before the pixels look them up. A 6-bit level of 32 gives
  // 129.52, rounded to 130, and 63 gives 255.
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = static_cast<uint8_t>(std::lround(255.0 * record.dac[i] / 63));
  }
  std::vector<uint8_t> rgb(kRgbBytes);
  for (size_t p = 0; p < kRgbBytes / 3; ++p) {
    std::copy_n(&colours[3 * record.screen[p]], 3, &rgb[3 * p]);
  }
  return rgb;
}

bool OnPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  // An empty entry means the current folder, and <= lets the one after a trailing colon count: in
  // "/bin:" the second pass starts at 5, the string's size. An unset PATH is likewise one empty
  // entry.
  for (size_t from = 0; from <= folders.size();) {
    size_t to = std::min(folders.find(':', from), folders.size());
    std::string folder = folders.substr(from, to - from);
    if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

std::string RunForOutput(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child;
  // posix_spawnp returns the error number itself, with 0 for success, and child is only meaningful
  // then.
  int failure = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or read would never see the end of the output.
  close(fds[1]);
  std::string out;
  char buffer[65536];
  // Output is drained before waiting for the exit, because a program that fills the pipe would
  // block and never finish.
  for (ssize_t got; failure == 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (failure != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return {};
  }
  EXPECT_EQ(WaitForProgram(child, kHangLimit), 0) << argv[0] << " failed";
  return out;
}

size_t ExpectGifFollowsCapture(const std::string& gifPath, const CaptureFile& capture) {
  std::vector<GifFrame> frames = DecodeGif(gifPath);
  RecordPictures records(capture);
  uint64_t steps = 0;  // 2-centisecond steps from the start to the frame
  for (size_t i = 0; i < frames.size(); ++i) {
    const GifFrame& frame = frames[i];
    if (frame.delay < 2 || frame.delay % 2 != 0) {
      ADD_FAILURE() << "frame " << i << " has a delay of " << frame.delay << " cs";
      break;
    }
    // GIF delays are 16-bit, so 65534 is the largest even one; only a frame that long may be
    // followed by its own picture.
    if (i > 0 && frame.rgb == frames[i - 1].rgb && frames[i - 1].delay < kLongestDelay) {
      ADD_FAILURE() << "frames " << i - 1 << " and " << i << " are alike, not merged";
    }
    // Each step is tested separately: a delay of 6 covers three. Step 3 is at 6 cs, where 6 *
    // 70086 / 100000 gives 4, so retrace 5 must be on display. Integer arithmetic keeps long
    // recordings free of rounding drift.
    for (uint64_t end = steps + static_cast<uint64_t>(frame.delay / 2); steps < end; ++steps) {
      // The last retrace begun at this step's moment, 2 * steps centiseconds, counted from 1.
      auto retrace = static_cast<size_t>(steps * 2 * 70086 / 100000) + 1;
      if (retrace > capture.Records() || frame.rgb != records.Of(retrace)) {
        ADD_FAILURE() << "frame " << i << " is on display at " << 2 * steps
                      << " cs, and is not retrace " << retrace;
        // Returns at once, since one slip in timing would make most later steps fail too.
        return frames.size();
      }
    }
  }
  ExpectLengthOfCapture(static_cast<double>(steps) / 50, capture);
  return frames.size();
}

size_t ExpectWebpFollowsCapture(const std::string& webpPath, const CaptureFile& capture) {
  std::vector<WebpFrame> frames = DecodeWebp(webpPath);
  // The code below needs at least one frame, for frames[shown] and frames.back().
  if (frames.empty()) {
    ADD_FAILURE() << webpPath << " has no frames";
    return 0;
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    const WebpFrame& frame = frames[i];
    // Frame times come from the retraces' own, rounded to the millisecond: no drift.
    double retraces = frame.start * kRetracesPerSecond / 1000;
    // The distance to the nearest retrace start, in milliseconds: a start of 14 is 0.981 retraces,
    // so 0.27 ms off. The 1e-9 below allows for floating-point error at exactly half.
    double off = std::abs(retraces - std::round(retraces)) * 1000 / kRetracesPerSecond;
    if (off > 0.5 + 1e-9 || frame.end <= frame.start) {
      ADD_FAILURE() << "frame " << i << " lasts from " << frame.start << " to " << frame.end
                    << " ms, " << off << " ms off the retraces' times";
      break;
    }
    // A recording of one picture throughout has it twice: libwebp writes one frame as a
    // still picture, which has no duration.
    if (i > 0 && frame.rgb == frames[i - 1].rgb && frames.size() != 2) {
      ADD_FAILURE() << "frames " << i - 1 << " and " << i << " are alike, not merged";
    }
  }
  RecordPictures records(capture);
  size_t shown = 0;
  for (size_t retrace = 1; retrace <= capture.Records(); ++retrace) {
    // Frame edges may be half a millisecond off a retrace's start, but its middle is about 7 ms
    // from either edge, so rounding cannot change which frame is found. Middles only increase, so
    // shown never has to go back.
    double middle = (static_cast<double>(retrace) - 0.5) * 1000 / kRetracesPerSecond;
    while (shown + 1 < frames.size() && frames[shown].end <= middle) ++shown;
    if (frames[shown].rgb != records.Of(retrace)) {
      ADD_FAILURE() << "frame " << shown << " is on display at " << middle
                    << " ms, and is not retrace " << retrace;
      break;
    }
  }
  ExpectLengthOfCapture(frames.back().end / 1000.0, capture);
  return frames.size();
}
