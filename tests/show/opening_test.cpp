// The opening sequence end to end: the frames it shows and when a key ends it.
#include <gtest/gtest.h>

#include "show/camera_path.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/show_folder.h"

namespace {

constexpr int kFadeRetraces = 252;

// The first pixel of a captured screen that is not the zoom view of (origin, zoom), or -1.
int FirstWrongPixel(const uint8_t* screen, const std::vector<uint8_t>& picture, int origin,
                    int zoom) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (screen[y * 320 + x] != picture[origin + (y / zoom) * 320 + x / zoom]) return y * 320 + x;
    }
  }
  return -1;
}

}  // namespace

TEST(OpeningSequence, AKeyEndsTheShowAtTheNextFrameCheck) {
  ShowFolder show(21);
  // Retrace at which the key arrives, and how many retraces the whole run takes: the fade-in
  // has no check, so its keys wait for the first path frame (retrace 253); each path frame
  // checks once; the fade-out adds 252.
  struct Case {
    uint64_t key, retraces;
  };
  for (Case c : {Case{0, 505}, Case{100, 505}, Case{253, 505}, Case{254, 506}, Case{600, 852},
                 Case{944, 1196}}) {
    SCOPED_TRACE(c.key);
    ShowFolder::Ending ending = show.Run({c.key}, c.retraces);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_EQ(ending.retraces, c.retraces);
  }
}

TEST(OpeningSequence, EveryCapturedFrameIsTheViewOfItsRetrace) {
  ShowFolder show(21);
  std::string path = show.folder.File("capture.raw");
  ProgramResult result =
      RunKorvelin(show.folder.Path(), {"--headless", "--key-at", "944", "--capture", path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  CaptureFile capture(path);
  ASSERT_EQ(capture.Records(), 1196u);
  // The fade-in shows the first frame: zoom 51 on the centre pixel.
  for (int retrace : {1, 126, 252}) {
    EXPECT_EQ(FirstWrongPixel(capture.Retrace(retrace).screen, show.picture, 32160, 51), -1);
  }
  // Path frame k is drawn after retrace 252 + k, and is on the screen at the next retrace.
  int origin = kFirstViewOrigin, zoom = kPathStartZoom, retrace = kFadeRetraces;
  for (const CameraLeg& leg : kCameraPath) {
    for (int frame = 0; frame < leg.frames; ++frame) {
      origin += leg.originStep;
      zoom += leg.zoomStep;
      ++retrace;
      size_t shownAt = retrace + 1;  // the last frame stays up through the fade-out
      ASSERT_EQ(FirstWrongPixel(capture.Retrace(shownAt).screen, show.picture, origin, zoom), -1)
          << "frame drawn after retrace " << retrace;
    }
  }
}
