// --record FILE.mp4: every retrace a frame at 70.086 a second, at 1280x960, each the capture's
// picture within the encoder's loss; and every screen row as tall in the video as the others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "display/rgba_picture.h"
#include "record/video_recorder.h"
#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr size_t kWidth = 1280, kHeight = 960;
constexpr size_t kFrameBytes = 3 * kWidth * kHeight;

// Mean difference per colour component between a decoded frame, sampled at the middle of
// each screen pixel's block, and the capture's picture.
double MeanDifference(const uint8_t* decoded, const std::vector<uint8_t>& expected) {
  uint64_t total = 0;
  for (size_t y = 0; y < 200; ++y) {
    size_t row = (2 * y + 1) * kHeight / 400;
    for (size_t x = 0; x < 320; ++x) {
      size_t column = (2 * x + 1) * kWidth / 640;
      for (size_t c = 0; c < 3; ++c) {
        total +=
            std::abs(decoded[3 * (row * kWidth + column) + c] - expected[3 * (y * 320 + x) + c]);
      }
    }
  }
  return static_cast<double>(total) / expected.size();
}

}  // namespace

TEST(VideoRecording, Mp4HasEveryRetraceAsTheCaptureShowsIt) {
  TempFolder folder;
  folder.Write("KORVELIN.PAL", RandomBytes(768, 17, 63));
  folder.Write("KORVELIN.BIN", RandomBytes(64000, 18));
  // A key at 400 ends the show after 652 retraces; the middle one is on the camera path,
  // where each retrace shows the view moved on.
  ProgramResult result =
      RunKorvelin(folder.Path(), {"--headless", "--key-at", "400", "--capture",
                                  folder.File("show.raw"), "--record", folder.File("show.mp4")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");  // no progress line: standard error is a file
  CaptureFile capture(folder.File("show.raw"));
  ASSERT_EQ(capture.Records(), 652u);

  std::string stream =
      RunForOutput({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                    "-show_entries", "stream=width,height,r_frame_rate,nb_read_frames", "-of",
                    "default=noprint_wrappers=1", folder.File("show.mp4")});
  EXPECT_EQ(stream, "width=1280\nheight=960\nr_frame_rate=35043/500\nnb_read_frames=652\n");

  constexpr size_t kChosen[] = {0, 325, 326};
  std::string frames =
      RunForOutput({"ffmpeg", "-v", "error", "-i", folder.File("show.mp4"), "-vf",
                    "select=eq(n\\,0)+eq(n\\,325)+eq(n\\,326)", "-fps_mode", "passthrough", "-f",
                    "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
  ASSERT_EQ(frames.size(), std::size(kChosen) * kFrameBytes);
  for (size_t i = 0; i < std::size(kChosen); ++i) {
    SCOPED_TRACE("frame " + std::to_string(kChosen[i]));
    const auto* decoded = reinterpret_cast<const uint8_t*>(frames.data()) + i * kFrameBytes;
    double same = MeanDifference(decoded, RecordRgb(capture.Retrace(kChosen[i] + 1)));
    EXPECT_LT(same, 4.0);
    // Its neighbour on the camera path is far from it: the frames are in their places.
    if (kChosen[i] > 0) {
      EXPECT_GT(MeanDifference(decoded, RecordRgb(capture.Retrace(kChosen[i]))), 4 * same + 8);
    }
  }
}

// Each screen row in turn white on black, drawn as the recorder draws its frames: the row's
// height in the video, a blended line counting by its share, is 960 / 200 = 4.8 lines for every
// row (not 4 for some and 5 for others), and the lines it fills alone differ by one at most.
TEST(VideoRecording, EveryScreenRowBecomesTheSameNumberOfLines) {
  RgbaPicture picture;
  ASSERT_TRUE(PrepareVideoPicture(picture));
  ASSERT_EQ(picture.Height(), kVideoHeight);
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  frame->dac[3] = frame->dac[4] = frame->dac[5] = 63;  // index 1 white
  int fewestAlone = kVideoHeight, mostAlone = 0;
  for (int row = 0; row < 200; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    if (row > 0) std::fill_n(frame->indices.begin() + (row - 1) * 320, 320, 0);
    std::fill_n(frame->indices.begin() + row * 320, 320, 1);
    picture.Paint(*frame);
    double height = 0;
    int alone = 0;
    for (int y = 0; y < kVideoHeight; ++y) {
      uint8_t red = picture.Pixels()[4 * (static_cast<size_t>(y) * picture.Width() + 160)];
      height += red / 255.0;
      alone += red == 255;
    }
    EXPECT_NEAR(height, kVideoHeight / 200.0, 0.1);
    fewestAlone = std::min(fewestAlone, alone);
    mostAlone = std::max(mostAlone, alone);
  }
  EXPECT_LE(mostAlone - fewestAlone, 1);
}

// ffmpeg widens each of the recorder's columns into four: the frame is then what the painter
// draws at the video's size, pixel for pixel.
TEST(VideoRecording, WidenedColumnsAreThePaintersPictureAtTheVideosSize) {
  auto frame = std::make_unique<DisplayedFrame>();
  frame->mode = kModeGraphics;
  std::vector<uint8_t> bytes = RandomBytes(kScreenBytes + 768, 19);
  std::copy_n(bytes.begin(), kScreenBytes, frame->indices.begin());
  for (int i = 0; i < 768; ++i) frame->dac[i] = bytes[kScreenBytes + i] & 63;
  RgbaPicture video, whole;
  ASSERT_TRUE(PrepareVideoPicture(video));
  ASSERT_TRUE(whole.Resize(kVideoWidth, kVideoHeight));
  video.Paint(*frame);
  whole.Paint(*frame);
  constexpr int kWiden = kVideoWidth / 320;
  size_t wrong = 0;
  for (size_t y = 0; y < kVideoHeight; ++y) {
    for (size_t x = 0; x < kVideoWidth; ++x) {
      wrong += memcmp(whole.Pixels() + 4 * (y * kVideoWidth + x),
                      video.Pixels() + 4 * (y * 320 + x / kWiden), 4) != 0;
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(VideoRecording, AnyFileNameIsOnlyAFileName) {
  // Names a shell or ffmpeg itself would read as something else: an option, commands, a URL.
  for (const char* name : {"-y.mkv", "a;touch pwned;b.mp4", "$(touch pwned).webm", "http:x.mp4"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 17, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 18));
    ProgramResult result = RunKorvelin(
        folder.Path(), {"--headless", "--max-retraces", "5", std::string("--record=") + name});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_GT(std::filesystem::file_size(folder.File(name)), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.File("pwned")));
  }
}
