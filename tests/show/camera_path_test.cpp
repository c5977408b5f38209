// The camera path's table: its length, where each leg begins and ends, and that every view
// lies inside the picture.
#include "show/camera_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct View {
  int column, row, zoom;
  bool operator==(const View&) const = default;
};

// Every frame's view, in order, walked as the opening sequence walks the table.
std::vector<std::vector<View>> WalkPath() {
  std::vector<std::vector<View>> legs;
  int origin = kFirstViewOrigin, zoom = kPathStartZoom;
  for (const CameraLeg& leg : kCameraPath) {
    legs.emplace_back();
    for (int frame = 0; frame < leg.frames; ++frame) {
      origin += leg.originStep;
      zoom += leg.zoomStep;
      legs.back().push_back({origin % 320, origin / 320, zoom});
    }
  }
  return legs;
}

}  // namespace

TEST(CameraPath, EightLegsOf692FramesFromAndToTheRightViews) {
  const View expected[8][2] = {
      {{160, 100, 51}, {160, 100, 2}}, {{159, 100, 2}, {0, 100, 2}}, {{1, 99, 2}, {100, 0, 2}},
      {{101, 0, 2}, {160, 0, 2}},      {{160, 1, 2}, {160, 100, 2}}, {{159, 99, 2}, {60, 0, 2}},
      {{59, 0, 2}, {0, 0, 2}},         {{0, 0, 3}, {0, 0, 64}},
  };
  std::vector<std::vector<View>> legs = WalkPath();
  ASSERT_EQ(legs.size(), 8u);
  size_t frames = 0;
  for (size_t leg = 0; leg < legs.size(); ++leg) {
    SCOPED_TRACE(leg + 1);
    frames += legs[leg].size();
    EXPECT_EQ(legs[leg].front(), expected[leg][0]);
    EXPECT_EQ(legs[leg].back(), expected[leg][1]);
  }
  EXPECT_EQ(frames, 692u);
}

TEST(CameraPath, EveryViewLiesInsideThePicture) {
  for (const std::vector<View>& leg : WalkPath()) {
    for (const View& view : leg) {
      EXPECT_GE(view.zoom, 2);
      EXPECT_GE(view.column, 0);
      EXPECT_GE(view.row, 0);
      EXPECT_LE(view.column + 319 / view.zoom, 319) << view.column << "," << view.row;
      EXPECT_LE(view.row + 199 / view.zoom, 199) << view.column << "," << view.row;
    }
  }
}
