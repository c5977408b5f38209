// The picture drawn into a window's pixels against the formula of the view (a whole-number
// nearest-neighbour enlargement, then a linear scale with aligned pixel centres, 4:3 between
// black borders) at window sizes whole-number and not; and what is drawn again for frames that
// repeat, change some rows, change colours, or land in a new target.
#include "display/frame_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kScribble = 0x5A5A5A5Au;
constexpr int kPadding = 3;  // pixels past each row's end, never to be written

struct Size {
  int width, height;
};
// 1:1, 3x (rows blended), 4x, 2x/3x wider than 4:3, 4.5x (columns blended), odd, smaller than
// the picture, taller than 4:3.
constexpr Size kSizes[] = {{320, 240},   {960, 720}, {1280, 960}, {1000, 600},
                           {1920, 1080}, {641, 479}, {100, 100},  {333, 1000}};

struct Frame {
  std::vector<uint8_t> indices = std::vector<uint8_t>(kScreenBytes);
  PixelColours colours{};
};

Frame RandomFrame(unsigned seed) {
  std::mt19937 random(seed);
  Frame frame;
  for (uint8_t& index : frame.indices) index = static_cast<uint8_t>(random());
  for (uint32_t& colour : frame.colours) colour = 0xFF000000u | (random() & 0xFFFFFF);
  return frame;
}

class Canvas {
 public:
  explicit Canvas(Size size)
      : size_(size), pixels_(static_cast<size_t>(size.width + kPadding) * size.height, kScribble) {}
  PixelTarget Target() {
    return {reinterpret_cast<uint8_t*>(pixels_.data()), 4 * (size_.width + kPadding), size_.width,
            size_.height, kBlack};
  }
  uint32_t& At(int x, int y) {
    return pixels_[static_cast<size_t>(y) * (size_.width + kPadding) + x];
  }
  const std::vector<uint32_t>& All() const { return pixels_; }

 private:
  Size size_;
  std::vector<uint32_t> pixels_;
};

// Where output pixel i of n samples the picture, in the formula's real numbers: picture pixels
// first and second, and the share of second.
struct Tap {
  int first, second;
  double share;
};
Tap Formula(int i, int n, int pictureSize, int prescale) {
  int enlarged = pictureSize * prescale;
  double u = (i + 0.5) * enlarged / n - 0.5;
  u = std::clamp(u, 0.0, enlarged - 1.0);
  int left = static_cast<int>(std::floor(u));
  int right = std::min(left + 1, enlarged - 1);
  return {left / prescale, right / prescale, u - left};
}

uint32_t Byte(uint32_t pixel, int byte) {
  return pixel >> (8 * byte) & 0xFF;
}

// Every pixel of the canvas against the formula: exact where one picture pixel is shown as it
// is, within 1 of 255 where two are blended, within 2 where four are (each blend rounds once);
// black borders; the padding untouched.
void ExpectFormula(Canvas& canvas, Size size, const Frame& frame) {
  ViewLayout l = FitPicture(size.width, size.height);
  int wrong = 0;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width + kPadding; ++x) {
      uint32_t got = canvas.At(x, y);
      if (x >= size.width) {
        wrong += got != kScribble;
        continue;
      }
      if (x < l.x || x >= l.x + l.width || y < l.y || y >= l.y + l.height) {
        wrong += got != kBlack;
        continue;
      }
      Tap across = Formula(x - l.x, l.width, kScreenWidth, l.prescaleX);
      Tap down = Formula(y - l.y, l.height, kScreenHeight, l.prescaleY);
      auto colour = [&](int column, int row) {
        return frame.colours[frame.indices[row * kScreenWidth + column]];
      };
      int blends = (across.first != across.second && across.share > 0) +
                   (down.first != down.second && down.share > 0);
      for (int byte = 0; byte < 4; ++byte) {
        double top = Byte(colour(across.first, down.first), byte) * (1 - across.share) +
                     Byte(colour(across.second, down.first), byte) * across.share;
        double bottom = Byte(colour(across.first, down.second), byte) * (1 - across.share) +
                        Byte(colour(across.second, down.second), byte) * across.share;
        double expected = top * (1 - down.share) + bottom * down.share;
        double error = std::abs(Byte(got, byte) - expected);
        if (error > blends) ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << size.width << "x" << size.height;
}

TEST(FramePainter, DrawsThePictureAsTheFormulaSaysAtEverySize) {
  Frame frame = RandomFrame(1);
  for (Size size : kSizes) {
    Canvas canvas(size);
    FramePainter painter;
    const std::vector<PaintedRect>& painted =
        painter.Paint(frame.indices.data(), frame.colours, canvas.Target());
    EXPECT_EQ(painted, (std::vector<PaintedRect>{{0, 0, size.width, size.height}}));
    ExpectFormula(canvas, size, frame);
  }
}

// The output rows whose pixels come from any of the picture rows given.
std::set<int> RowsShowing(Size size, const std::set<int>& pictureRows) {
  ViewLayout l = FitPicture(size.width, size.height);
  std::set<int> rows;
  for (int y = 0; y < l.height; ++y) {
    Tap down = Formula(y, l.height, kScreenHeight, l.prescaleY);
    bool second = down.share > 0 && pictureRows.count(down.second);
    if (pictureRows.count(down.first) || second) rows.insert(l.y + y);
  }
  return rows;
}

TEST(FramePainter, RowsThatChangedAreDrawnAndSentAloneAndTheRestStaysAsItWas) {
  const std::set<int> changedRows = {0, 57, 58, 120, 199};
  for (Size size : kSizes) {
    Frame frame = RandomFrame(2);
    Canvas canvas(size);
    FramePainter painter;
    painter.Paint(frame.indices.data(), frame.colours, canvas.Target());
    for (int row : changedRows) frame.indices[row * kScreenWidth + (row * 7) % kScreenWidth] ^= 1;
    // A border pixel, where there is a border: not drawn again.
    ViewLayout l = FitPicture(size.width, size.height);
    int borderX = l.x > 0 ? 0 : size.width / 2, borderY = l.x > 0 ? size.height / 2 : 0;
    bool border = l.x > 0 || l.y > 0;
    if (border) canvas.At(borderX, borderY) = kScribble;
    const std::vector<PaintedRect>& painted =
        painter.Paint(frame.indices.data(), frame.colours, canvas.Target());

    std::set<int> sent;
    for (const PaintedRect& rect : painted) {
      EXPECT_EQ(rect.x, l.x);
      EXPECT_EQ(rect.width, l.width);
      for (int y = rect.y; y < rect.y + rect.height; ++y) sent.insert(y);
    }
    EXPECT_EQ(sent, RowsShowing(size, changedRows)) << size.width << "x" << size.height;
    if (border) {
      EXPECT_EQ(canvas.At(borderX, borderY), kScribble);
      canvas.At(borderX, borderY) = kBlack;
    }
    ExpectFormula(canvas, size, frame);
  }
}

TEST(FramePainter, AFrameLikeTheLastIsNeitherDrawnNorSent) {
  Frame frame = RandomFrame(3);
  Canvas canvas({960, 720});
  FramePainter painter;
  painter.Paint(frame.indices.data(), frame.colours, canvas.Target());
  canvas.At(480, 360) = kScribble;
  Frame same = frame;  // equal contents elsewhere in memory
  EXPECT_TRUE(painter.Paint(same.indices.data(), same.colours, canvas.Target()).empty());
  EXPECT_EQ(canvas.At(480, 360), kScribble);
}

TEST(FramePainter, NewColoursRedrawThePictureAndOnlyANewTargetTheBorders) {
  Size size = {1000, 600};  // picture at x 100 to 899
  Frame frame = RandomFrame(4);
  Canvas canvas(size);
  FramePainter painter;
  painter.Paint(frame.indices.data(), frame.colours, canvas.Target());

  frame.colours[frame.indices[0]] ^= 0x010101;
  canvas.At(5, 5) = kScribble;
  EXPECT_EQ(painter.Paint(frame.indices.data(), frame.colours, canvas.Target()),
            (std::vector<PaintedRect>{{100, 0, 800, 600}}));
  EXPECT_EQ(canvas.At(5, 5), kScribble);

  // The target's contents lost (a window exposed again): all of it, unchanged frame or not.
  painter.Invalidate();
  EXPECT_EQ(painter.Paint(frame.indices.data(), frame.colours, canvas.Target()),
            (std::vector<PaintedRect>{{0, 0, 1000, 600}}));
  ExpectFormula(canvas, size, frame);

  // The same buffer as a smaller target: a new size, drawn in full.
  PixelTarget smaller = canvas.Target();
  smaller.width = 640;
  EXPECT_EQ(painter.Paint(frame.indices.data(), frame.colours, smaller),
            (std::vector<PaintedRect>{{0, 0, 640, 600}}));
}

TEST(FramePainter, ATargetWithoutPixelsOrWithRowsTooShortIsNotDrawn) {
  Frame frame = RandomFrame(5);
  Canvas canvas({320, 240});
  PixelTarget none = canvas.Target();
  none.pixels = nullptr;
  PixelTarget shortRows = canvas.Target();
  shortRows.pitch = 4 * 320 - 4;
  PixelTarget empty = canvas.Target();
  empty.height = 0;
  for (const PixelTarget& bad : {none, shortRows, empty}) {
    FramePainter painter;
    EXPECT_TRUE(painter.Paint(frame.indices.data(), frame.colours, bad).empty());
  }
  EXPECT_EQ(canvas.All(), std::vector<uint32_t>(canvas.All().size(), kScribble));
}

TEST(FramePainter, APlaceOutsideTheTargetOrEnlargedBeyondItselfDrawsNothing) {
  Frame frame = RandomFrame(6);
  Canvas canvas({320, 240});
  const ViewLayout bad[] = {
      {1, 0, 320, 240, 1, 1},   // one column past the right edge
      {0, 0, 320, 241, 1, 1},   // one row past the bottom
      {-1, 0, 100, 100, 1, 1},  // before the left edge
      {0, 0, 0, 240, 1, 1},     // empty
      {0, 0, 320, 240, 0, 1},   // no enlargement
      {0, 0, 320, 240, 2, 1},   // enlarged wider than it is drawn
      {0, 0, 320, 240, 1, 2},
  };
  for (const ViewLayout& place : bad) {
    FramePainter painter;
    painter.PlaceAt(place);
    EXPECT_TRUE(painter.Paint(frame.indices.data(), frame.colours, canvas.Target()).empty());
  }
  EXPECT_EQ(canvas.All(), std::vector<uint32_t>(canvas.All().size(), kScribble));
}

}  // namespace
