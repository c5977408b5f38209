// Drawing the 320x200 picture straight into an output's pixels at their final size, the way the
// window, the page, korvelin-shot and the video show it: 4:3, centred between black borders,
// sharp (a whole-number enlargement, then a smooth scale to the final size). Only what changed
// since the last frame is drawn again.
#pragma once

#include <stdint.h>

#include <array>
#include <vector>

#include "display/view_layout.h"
#include "frame/displayed_frame.h"
#include "platform/screen.h"

// 32-bit pixels with an 8-bit channel in each byte, in any order: the painter blends each byte
// on its own, so it needs to know nothing else of the format.
struct PixelTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes from one row to the next, at least 4 * width
  int width = 0, height = 0;
  uint32_t black = 0;  // the borders
};

// A part of the target that was drawn again, to be sent to the display.
struct PaintedRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PaintedRect&) const = default;
};

// The pixel value of each colour index, in the target's format.
using PixelColours = std::array<uint32_t, kDacColours>;

class FramePainter {
 public:
  // Draws a frame's 64000 indices in the colours given and returns the parts of the target that
  // changed: the whole target when it is new or its size changed (borders included), the rows
  // of the picture whose indices changed when the colours stayed the same, the whole picture
  // when they did not, and nothing for a frame identical to the last one drawn.
  const std::vector<PaintedRect>& Paint(const uint8_t* indices, const PixelColours& colours,
                                        const PixelTarget& target);
  // The target's contents are lost or must be sent again: the next frame is drawn in full.
  void Invalidate() { valid_ = false; }
  // Draws the picture at this place and scale instead of fitting it at 4:3: for a target whose
  // pixels are widened by whole numbers after (the video's columns). A place that does not lie
  // within the target, or whose prescale is below 1 or larger than the place, draws nothing.
  void PlaceAt(const ViewLayout& place);

 private:
  // Where one output pixel samples the enlarged picture: source pixel `from`, blended with the
  // next one by weight/256 (0 for a pixel shown as it is).
  struct Sample {
    uint16_t from;
    uint16_t weight;
  };
  // Output columns in order: `count` columns of source pixel `from` as it is, or (weight > 0)
  // one column blending it with the next one.
  struct ColumnRun {
    uint16_t from, count, weight;
  };

  // A picture row in colour, and widened to the picture's width in the target, kept while it
  // is used.
  struct WidenedSlot {
    std::array<uint32_t, kScreenWidth> colours;
    std::vector<uint32_t> pixels;
    int row = -1;  // none
  };

  void Plan(const PixelTarget& target);
  bool FindChangedRows(const uint8_t* indices, const PixelColours& colours);
  const WidenedSlot& WidenedRow(int row, const uint8_t* indices, const PixelColours& colours);
  void Widen(const uint32_t* line, uint32_t* out) const;
  void DrawRow(int y, const uint8_t* indices, const PixelColours& colours, uint32_t* out,
               int pitch);
  void AddDamage(int y);

  bool Fits(const PixelTarget& target) const;

  bool valid_ = false;
  bool placed_ = false;
  ViewLayout place_;
  PixelTarget target_;
  ViewLayout layout_;
  std::vector<Sample> rows_;  // one per row of the picture's place in the target
  std::vector<ColumnRun> columns_;
  int wholeFactor_ = 0;  // the run length when every run is plain and as long; 0 otherwise
  std::array<uint8_t, kScreenBytes> shownIndices_{};
  PixelColours shownColours_{};
  std::array<bool, kScreenHeight> changed_{};
  std::array<uint32_t, kScreenWidth> blended_{};
  WidenedSlot slots_[2];
  std::vector<PaintedRect> damage_;
};

// The sample of the enlarged picture that output pixel i of `outputs` takes: a nearest-neighbour
// enlargement of `pictureSize` pixels by `prescale`, then a linear scale to `outputs` pixels
// with pixel centres aligned; `from` counts pixels of the picture, not of the enlargement.
struct PictureSample {
  int from;
  int weight;  // of picture pixel from + 1, in 256ths
};
PictureSample SamplePicture(int i, int outputs, int pictureSize, int prescale);

// Blends two pixels byte by byte: (a * (256 - weight) + b * weight + 128) / 256.
constexpr uint32_t BlendPixels(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t keep = 256 - weight;
  uint32_t evenBytes =
      ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8 & 0x00FF00FFu;
  uint32_t oddBytes =
      (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) &
      0xFF00FF00u;
  return evenBytes | oddBytes;
}
