// The rectangle a GIF frame stores: exactly the pixels whose colour changed, by index or by
// the colour an index shows.
#include "record/changed_rectangle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct RectCase {
  const char* name;
  std::function<void(ShownPicture&)> change;
  ScreenRect expected;
};

void SetPixel(ShownPicture& picture, int x, int y, uint8_t index) {
  picture.indices[y * kScreenWidth + x] = index;
}

}  // namespace

TEST(ChangedRectangle, HoldsExactlyTheChangedPixels) {
  const RectCase cases[] = {
      {"nothing", [](ShownPicture&) {}, {}},
      {"top left pixel", [](ShownPicture& p) { SetPixel(p, 0, 0, 1); }, {0, 0, 1, 1}},
      {"bottom right pixel", [](ShownPicture& p) { SetPixel(p, 319, 199, 1); }, {319, 199, 1, 1}},
      {"two far apart",
       [](ShownPicture& p) {
         SetPixel(p, 10, 5, 1);
         SetPixel(p, 3, 150, 2);
       },
       {3, 5, 8, 146}},
      {"an index for another of the same colour",
       [](ShownPicture& p) { SetPixel(p, 7, 7, 9); },
       {}},
      {"the colour of an index on screen",
       [](ShownPicture& p) {
         p.colours[5] = {1, 2, 3};
       },
       {40, 20, 10, 30}},
      {"the colour of an index nowhere on screen",
       [](ShownPicture& p) {
         p.colours[6] = {1, 2, 3};
       },
       {}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Before: all index 0, with a 10x30 block of index 5 at 40,20; index i grey i, but index 9
    // black as 0 is.
    auto before = std::make_unique<ShownPicture>();
    for (int i = 0; i < kDacColours; ++i) {
      auto grey = static_cast<uint8_t>(i);
      before->colours[i] = {grey, grey, grey};
    }
    before->colours[9] = before->colours[0];
    for (int y = 20; y < 50; ++y) {
      for (int x = 40; x < 50; ++x) SetPixel(*before, x, y, 5);
    }
    auto canvas = std::make_unique<ScreenCanvas>();
    for (int p = 0; p < kScreenBytes; ++p) (*canvas)[p] = before->At(p);
    auto after = std::make_unique<ShownPicture>(*before);
    c.change(*after);
    EXPECT_EQ(ChangedRectangle(*canvas, *after), c.expected);
  }
}
