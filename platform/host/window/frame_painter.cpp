// The picture drawn at its final size from precomputed samples: each picture row is turned into
// colours once, widened by runs of whole pixels with the few blended columns between them, and
// copied to the output rows it covers; only the rows where two picture rows meet are blended.
#include "platform/host/window/frame_painter.h"

#include <string.h>

#include <algorithm>

// Scales an indexed picture into a 32-bit target, redrawing just the rows that differ from the
// last painted frame. Paint drives it: a new or altered target makes Plan turn SamplePicture's
// answers into row samples and column runs; otherwise FindChangedRows picks the picture rows to
// redo. DrawRow then gets colours through ColourRow, and Widen spreads them across the output.
// Rows left alone are not rewritten, so the target's pixels must survive between calls.
PictureSample SamplePicture(int i, int outputs, int pictureSize, int prescale) {
  // The centre of output pixel i, in pixels of the enlargement: (i + 0.5) * enlarged / outputs
  // - 0.5, kept as a fraction over 2 * outputs.
  int64_t enlarged = int64_t{pictureSize} * prescale;
  int64_t over = 2 * int64_t{outputs};
  int64_t position = (2 * int64_t{i} + 1) * enlarged - outputs;
  // Output centres at or before the first enlarged pixel's centre take the first picture pixel;
  // past this test the position is positive, so the divisions below round down.
  if (position <= 0) return {0, 0};
  int64_t left = position / over;
  if (left >= enlarged - 1) return {pictureSize - 1, 0};
  int from = static_cast<int>(left / prescale);
  // Both neighbours within one picture pixel: that pixel, sharp.
  if ((left + 1) / prescale == from) return {from, 0};
  // Rounded to 256ths. With 800 outputs, 320 picture pixels and prescale 3, output 2 has position
  // 4000 over 1600: left is 2, the remainder 800 and the weight 128, half each of pixels 0 and 1.
  int weight = static_cast<int>((position % over * 256 + outputs) / over);
  // A weight rounded up to 256 is wholly the next pixel; returned as sharp, it can join a run in
  // Plan.
  if (weight == 256) return {from + 1, 0};
  return {from, weight};
}

void FramePainter::Plan(const PixelTarget& target) {
  target_ = target;
  layout_ = FitPicture(target.width, target.height);
  rows_.clear();
  for (int y = 0; y < layout_.height; ++y) {
    PictureSample s = SamplePicture(y, layout_.height, kScreenHeight, layout_.prescaleY);
    rows_.push_back({static_cast<uint16_t>(s.from), static_cast<uint16_t>(s.weight)});
  }
  columns_.clear();
  for (int x = 0; x < layout_.width; ++x) {
    PictureSample s = SamplePicture(x, layout_.width, kScreenWidth, layout_.prescaleX);
    // Only sharp columns share a run; a blended one keeps a count of 1, and Widen writes a single
    // pixel for it.
    bool extends = s.weight == 0 && !columns_.empty() && columns_.back().weight == 0 &&
                   columns_.back().from == s.from;
    if (extends) {
      ++columns_.back().count;
    } else {
      columns_.push_back({static_cast<uint16_t>(s.from), 1, static_cast<uint16_t>(s.weight)});
    }
  }
}

bool FramePainter::FindChangedRows(const uint8_t* indices, const PixelColours& colours) {
  // New colours can alter a row whose indices are the same, so they mark every row.
  bool newColours = colours != shownColours_;
  bool any = false;
  for (int row = 0; row < kScreenHeight; ++row) {
    size_t at = static_cast<size_t>(row) * kScreenWidth;
    changed_[row] = newColours || memcmp(indices + at, shownIndices_.data() + at, kScreenWidth);
    any = any || changed_[row];
  }
  return any;
}

const uint32_t* FramePainter::ColourRow(int row, const uint8_t* indices,
                                        const PixelColours& colours) {
  uint32_t* line = colourRows_.data() + static_cast<size_t>(row) * kScreenWidth;
  // One picture row can feed several output rows, so the frame number records that it is already
  // converted for this frame.
  if (convertedAt_[row] != frameNumber_) {
    const uint8_t* source = indices + static_cast<size_t>(row) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) line[x] = colours[source[x]];
    convertedAt_[row] = frameNumber_;
  }
  return line;
}

void FramePainter::Widen(const uint32_t* line, uint32_t* out) const {
  for (const ColumnRun& run : columns_) {
    if (run.weight == 0) {
      out = std::fill_n(out, run.count, line[run.from]);
    } else {
      *out++ = BlendPixels(line[run.from], line[run.from + 1], run.weight);
    }
  }
}

void FramePainter::DrawRow(int y, const uint8_t* indices, const PixelColours& colours,
                           uint32_t* out) {
  Sample s = rows_[y];
  if (s.weight == 0) {
    Widen(ColourRow(s.from, indices, colours), out);
    return;
  }
  const uint32_t* upper = ColourRow(s.from, indices, colours);
  const uint32_t* lower = ColourRow(s.from + 1, indices, colours);
  for (int x = 0; x < kScreenWidth; ++x) blended_[x] = BlendPixels(upper[x], lower[x], s.weight);
  Widen(blended_.data(), out);
}

void FramePainter::AddDamage(int y) {
  int top = layout_.y + y;
  // Relies on Paint going from top to bottom: output rows 10, 11 and 12 become one rectangle of
  // height 3.
  if (!damage_.empty() && damage_.back().y + damage_.back().height == top) {
    ++damage_.back().height;
  } else {
    damage_.push_back({layout_.x, top, layout_.width, 1});
  }
}

const std::vector<PaintedRect>& FramePainter::Paint(const uint8_t* indices,
                                                    const PixelColours& colours,
                                                    const PixelTarget& target) {
  damage_.clear();
  if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 ||
      target.pitch < 4 * target.width) {
    // Makes the next usable target get a full repaint.
    valid_ = false;
    return damage_;
  }
  bool whole = !valid_ || target.pixels != target_.pixels || target.pitch != target_.pitch ||
               target.width != target_.width || target.height != target_.height ||
               target.black != target_.black;
  if (whole) {
    Plan(target);
    for (int y = 0; y < target.height; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(target.pixels + static_cast<size_t>(y) * target.pitch);
      std::fill_n(row, target.width, target.black);
    }
    changed_.fill(true);
    valid_ = true;
  } else if (!FindChangedRows(indices, colours)) {
    return damage_;
  }
  if (++frameNumber_ == 0) {  // after 2^32 frames: no row may look converted already
    convertedAt_.fill(0);
    frameNumber_ = 1;
  }
  int previous = -1;  // the output row drawn last, to copy from when the next one is the same
  for (int y = 0; y < layout_.height; ++y) {
    Sample s = rows_[y];
    // The row after is looked at only for a blended sample, since a sharp one may be the last
    // picture row.
    if (!changed_[s.from] && !(s.weight != 0 && changed_[s.from + 1])) continue;
    uint8_t* rowStart = target.pixels + static_cast<size_t>(layout_.y + y) * target.pitch;
    auto* out = reinterpret_cast<uint32_t*>(rowStart) + layout_.x;
    // The y > 0 test is needed because previous starts at -1, which equals y - 1 on the first row.
    bool repeat = previous == y - 1 && y > 0 && s.weight == 0 && rows_[y - 1].weight == 0 &&
                  rows_[y - 1].from == s.from;
    if (repeat) {
      memcpy(out, reinterpret_cast<const uint8_t*>(out) - target.pitch, 4 * size_t(layout_.width));
    } else {
      DrawRow(y, indices, colours, out);
    }
    previous = y;
    if (!whole) AddDamage(y);
  }
  if (whole) damage_.push_back({0, 0, target.width, target.height});
  memcpy(shownIndices_.data(), indices, kScreenBytes);
  shownColours_ = colours;
  return damage_;
}
