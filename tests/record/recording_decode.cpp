// Decoding recordings for the tests.
#include "tests/record/recording_decode.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

extern char** environ;

namespace {

struct EqualRun {
  size_t first;     // retrace, from 1
  size_t retraces;  // how many in a row show the same
};

constexpr uint8_t kGraphicsMode = 0x13;

// What a record shows: in text mode, whose text is not drawn, a black screen whatever the DAC.
bool SameDisplay(const CaptureRecord& a, const CaptureRecord& b) {
  bool graphics = a.mode == kGraphicsMode;
  return graphics == (b.mode == kGraphicsMode) && memcmp(a.screen, b.screen, 64000) == 0 &&
         (!graphics || memcmp(a.dac, b.dac, 768) == 0);
}

std::vector<EqualRun> EqualRuns(const CaptureFile& capture) {
  std::vector<EqualRun> runs;
  for (size_t n = 1; n <= capture.Records(); ++n) {
    if (!runs.empty() && SameDisplay(capture.Retrace(runs.back().first), capture.Retrace(n))) {
      ++runs.back().retraces;
    } else {
      runs.push_back({n, 1});
    }
  }
  return runs;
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
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 200);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      const GifImageDesc& desc = image.ImageDesc;
      const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
      if (desc.Left != 0 || desc.Top != 0 || desc.Width != 320 || desc.Height != 200 ||
          map == nullptr || map->ColorCount != 256) {
        ADD_FAILURE() << "frame " << i << " is not a whole 256-colour screen";
        break;
      }
      GraphicsControlBlock control{};
      EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
      GifFrame frame;
      frame.delay = control.DelayTime;
      for (int p = 0; p < 64000; ++p) {
        const GifColorType& colour = map->Colors[image.RasterBits[p]];
        frame.rgb.insert(frame.rgb.end(), {colour.Red, colour.Green, colour.Blue});
      }
      frames.push_back(std::move(frame));
    }
  }
  DGifCloseFile(gif, &code);
  return frames;
}

std::vector<uint8_t> RecordRgb(const CaptureRecord& record) {
  std::vector<uint8_t> rgb;
  if (record.mode != kGraphicsMode) return std::vector<uint8_t>(3 * 64000, 0);
  rgb.reserve(3 * 64000);
  for (int p = 0; p < 64000; ++p) {
    for (int c = 0; c < 3; ++c) {
      rgb.push_back(
          static_cast<uint8_t>(std::lround(255.0 * record.dac[3 * record.screen[p] + c] / 63)));
    }
  }
  return rgb;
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
  int failure = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[65536];
  for (ssize_t got; failure == 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (failure != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return {};
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argv[0] << " failed";
  return out;
}

size_t ExpectGifFollowsCapture(const std::string& gifPath, const CaptureFile& capture) {
  std::vector<EqualRun> runs = EqualRuns(capture);
  std::vector<GifFrame> frames = DecodeGif(gifPath);
  EXPECT_EQ(frames.size(), runs.size());
  uint64_t shown = 0, centiseconds = 0;
  for (size_t i = 0; i < std::min(frames.size(), runs.size()); ++i) {
    if (frames[i].rgb != RecordRgb(capture.Retrace(runs[i].first))) {
      ADD_FAILURE() << "frame " << i << " differs from retrace " << runs[i].first;
      break;
    }
    shown += runs[i].retraces;
    centiseconds += static_cast<uint64_t>(frames[i].delay);
    // The GIF's clock against the retraces' (70.086 a second): the rounding never piles up.
    int64_t drift =
        static_cast<int64_t>(centiseconds * 70086) - static_cast<int64_t>(shown * 100000);
    if (2 * std::abs(drift) > 70086) {
      ADD_FAILURE() << "after frame " << i << " the delays are " << centiseconds << " cs for "
                    << shown << " retraces";
      break;
    }
  }
  EXPECT_EQ(shown, capture.Records());
  return frames.size();
}
