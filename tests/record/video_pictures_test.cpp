// The page's video pictures: each held until a different one comes, timed by its retraces, the
// last until the end, and one black picture for a show with no retrace.
#include "record/video_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "record/frame_times.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

// A graphics frame all of one colour index, which shows grey level `grey`.
DisplayedFrame Flat(uint8_t index, uint8_t grey) {
  DisplayedFrame frame;
  frame.mode = kModeGraphics;
  frame.indices.fill(index);
  for (int c = 0; c < 3; ++c) frame.dac[3 * index + c] = grey;
  return frame;
}

struct Given {
  uint64_t start, length;
  uint8_t red;  // of the picture's centre pixel
};

Given Take(VideoPictures& pictures) {
  const RgbaPicture* ready = pictures.Ready();
  EXPECT_NE(ready, nullptr);
  if (ready == nullptr) return {};
  Given given{pictures.ReadyStartMicroseconds(), pictures.ReadyMicroseconds(),
              ready->Pixels()[4 * (kHeight / 2 * kWidth + kWidth / 2)]};
  pictures.Taken();
  return given;
}

}  // namespace

TEST(VideoPictures, EachPictureLastsUntilADifferentOneAndTheLastUntilTheEnd) {
  VideoPictures pictures;
  ASSERT_TRUE(pictures.Resize(kWidth, kHeight));
  // Retraces 0-1 one picture; 2-4 another, with index 2 showing the same grey as index 1 at 3;
  // 5 the first again.
  const DisplayedFrame frames[] = {Flat(1, 63), Flat(1, 63), Flat(2, 30),
                                   Flat(3, 30), Flat(2, 30), Flat(1, 63)};
  std::vector<Given> given;
  for (const DisplayedFrame& frame : frames) {
    ASSERT_TRUE(pictures.Frame(frame));
    if (pictures.Ready() != nullptr) given.push_back(Take(pictures));
  }
  ASSERT_TRUE(pictures.Finish());
  given.push_back(Take(pictures));
  auto us = RetraceMicroseconds;
  const Given expected[] = {
      {0, us(2), 255}, {us(2), us(5) - us(2), 121}, {us(5), us(6) - us(5), 255}};
  ASSERT_EQ(given.size(), std::size(expected));
  for (size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(given[i].start, expected[i].start) << i;
    EXPECT_EQ(given[i].length, expected[i].length) << i;
    EXPECT_EQ(given[i].red, expected[i].red) << i;
  }
  EXPECT_EQ(us(1), 14268u);  // 1/70.086 s, rounded
}

TEST(VideoPictures, AShowWithNoRetraceIsOneBlackPictureARetraceLong) {
  VideoPictures pictures;
  ASSERT_TRUE(pictures.Resize(kWidth, kHeight));
  ASSERT_TRUE(pictures.Finish());
  Given black = Take(pictures);
  EXPECT_EQ(black.start, 0u);
  EXPECT_EQ(black.length, RetraceMicroseconds(1));
  EXPECT_EQ(black.red, 0);
  EXPECT_EQ(pictures.Ready(), nullptr);
}

TEST(VideoPictures, APictureNotTakenIsNeverOverwritten) {
  VideoPictures pictures;
  ASSERT_TRUE(pictures.Resize(kWidth, kHeight));
  ASSERT_TRUE(pictures.Frame(Flat(1, 63)));
  ASSERT_TRUE(pictures.Frame(Flat(2, 30)));
  ASSERT_NE(pictures.Ready(), nullptr);
  EXPECT_TRUE(pictures.Frame(Flat(2, 30)));  // the same picture: nothing to hand over
  EXPECT_FALSE(pictures.Frame(Flat(1, 63)));
  EXPECT_FALSE(pictures.Finish());
  EXPECT_EQ(Take(pictures).red, 255);
}
