// The picture drawn at its final size from precomputed samples: each picture row is turned into
// colours once, widened by runs of whole pixels with the few blended columns between them, and
// copied to the output rows it covers; only the rows where two picture rows meet are blended.
#include "display/frame_painter.h"

#include <string.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
inline __m128i Load(const uint32_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline void Store(uint32_t* at, __m128i pixels) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
}
#endif

// Each pixel of a picture row kFactor times, with the count known to the compiler.
template <int kFactor>
void WidenBy(const uint32_t* line, uint32_t* out) {
  for (int x = 0; x < kScreenWidth; ++x, out += kFactor) {
    for (int i = 0; i < kFactor; ++i) out[i] = line[x];
  }
}

// Each pixel of a picture row `factor` times; four pixels a step where the processor has SSE2,
// and a count the compiler knows for the usual factors elsewhere (as in WebAssembly).
void WidenWhole(const uint32_t* line, uint32_t* out, int factor) {
#if defined(__SSE2__)
  switch (factor) {
    case 1:
      memcpy(out, line, 4 * kScreenWidth);
      return;
    case 2:
      for (int x = 0; x < kScreenWidth; x += 4, out += 8) {
        __m128i four = Load(line + x);
        Store(out, _mm_unpacklo_epi32(four, four));
        Store(out + 4, _mm_unpackhi_epi32(four, four));
      }
      return;
    case 3:
      for (int x = 0; x < kScreenWidth; x += 4, out += 12) {
        __m128i four = Load(line + x);
        Store(out, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));
        Store(out + 4, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));
        Store(out + 8, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));
      }
      return;
    case 4:
      for (int x = 0; x < kScreenWidth; x += 4, out += 16) {
        __m128i four = Load(line + x);
        Store(out, _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 0, 0, 0)));
        Store(out + 4, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 1, 1, 1)));
        Store(out + 8, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 2, 2)));
        Store(out + 12, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 3)));
      }
      return;
    default:
      break;
  }
#else
  switch (factor) {
    case 1:
      memcpy(out, line, 4 * kScreenWidth);
      return;
    case 2:
      return WidenBy<2>(line, out);
    case 3:
      return WidenBy<3>(line, out);
    case 4:
      return WidenBy<4>(line, out);
    default:
      break;
  }
#endif
  for (int x = 0; x < kScreenWidth; ++x) out = std::fill_n(out, factor, line[x]);
}

// A picture row's indices in colour, eight at a time: one load of the indices for eight
// lookups, so that the stores cannot make the compiler read the indices again.
void LookUpColours(const uint8_t* indices, const PixelColours& colours, uint32_t* out) {
  for (int x = 0; x < kScreenWidth; x += 8) {
    uint64_t eight;
    memcpy(&eight, indices + x, 8);
    for (int i = 0; i < 8; ++i) out[x + i] = colours[eight >> (8 * i) & 0xFF];
  }
}

// Two rows of pixels blended: BlendPixels on each pixel, four at a time where there is SSE2.
void BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t* out,
               int pixels) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
  auto mix = [&](__m128i a, __m128i b) {
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take));
    return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
  };
  for (; x + 4 <= pixels; x += 4) {
    __m128i a = Load(upper + x), b = Load(lower + x);
    __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    Store(out + x, _mm_packus_epi16(low, high));
  }
#endif
  for (; x < pixels; ++x) out[x] = BlendPixels(upper[x], lower[x], weight);
}

}  // namespace

PictureSample SamplePicture(int i, int outputs, int pictureSize, int prescale) {
  // The centre of output pixel i, in pixels of the enlargement: (i + 0.5) * enlarged / outputs
  // - 0.5, kept as a fraction over 2 * outputs.
  int64_t enlarged = int64_t{pictureSize} * prescale;
  int64_t over = 2 * int64_t{outputs};
  int64_t position = (2 * int64_t{i} + 1) * enlarged - outputs;
  if (position <= 0) return {0, 0};
  int64_t left = position / over;
  if (left >= enlarged - 1) return {pictureSize - 1, 0};
  int from = static_cast<int>(left / prescale);
  // Both neighbours within one picture pixel: that pixel, sharp.
  if ((left + 1) / prescale == from) return {from, 0};
  int weight = static_cast<int>((position % over * 256 + outputs) / over);
  if (weight == 256) return {from + 1, 0};
  return {from, weight};
}

void FramePainter::PlaceAt(const ViewLayout& place) {
  placed_ = true;
  place_ = place;
  valid_ = false;
}

bool FramePainter::Fits(const PixelTarget& target) const {
  if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 ||
      target.pitch < 4 * target.width) {
    return false;
  }
  if (!placed_) return true;
  const ViewLayout& p = place_;
  // The whole-number enlargement is never larger than the place itself, as FitPicture makes it.
  auto prescaleFits = [](int prescale, int size, int pictureSize) {
    return prescale >= 1 && prescale <= std::max(1, size / pictureSize);
  };
  return p.x >= 0 && p.y >= 0 && p.width >= 1 && p.height >= 1 && p.width <= target.width - p.x &&
         p.height <= target.height - p.y && prescaleFits(p.prescaleX, p.width, kScreenWidth) &&
         prescaleFits(p.prescaleY, p.height, kScreenHeight);
}

void FramePainter::Plan(const PixelTarget& target) {
  target_ = target;
  layout_ = placed_ ? place_ : FitPicture(target.width, target.height);
  rows_.clear();
  for (int y = 0; y < layout_.height; ++y) {
    PictureSample s = SamplePicture(y, layout_.height, kScreenHeight, layout_.prescaleY);
    rows_.push_back({static_cast<uint16_t>(s.from), static_cast<uint16_t>(s.weight)});
  }
  columns_.clear();
  for (int x = 0; x < layout_.width; ++x) {
    PictureSample s = SamplePicture(x, layout_.width, kScreenWidth, layout_.prescaleX);
    bool extends = s.weight == 0 && !columns_.empty() && columns_.back().weight == 0 &&
                   columns_.back().from == s.from;
    if (extends) {
      ++columns_.back().count;
    } else {
      columns_.push_back({static_cast<uint16_t>(s.from), 1, static_cast<uint16_t>(s.weight)});
    }
  }
  // A whole-number width: every run plain and as long as the others.
  wholeFactor_ = layout_.width % kScreenWidth == 0 ? layout_.width / kScreenWidth : 0;
  for (const ColumnRun& run : columns_) {
    if (run.weight != 0 || run.count != wholeFactor_) wholeFactor_ = 0;
  }
  for (WidenedSlot& slot : slots_) slot.pixels.assign(static_cast<size_t>(layout_.width), 0);
}

bool FramePainter::FindChangedRows(const uint8_t* indices, const PixelColours& colours) {
  bool newColours = colours != shownColours_;
  bool any = false;
  for (int row = 0; row < kScreenHeight; ++row) {
    size_t at = static_cast<size_t>(row) * kScreenWidth;
    changed_[row] = newColours || memcmp(indices + at, shownIndices_.data() + at, kScreenWidth);
    any = any || changed_[row];
  }
  return any;
}

const FramePainter::WidenedSlot& FramePainter::WidenedRow(int row, const uint8_t* indices,
                                                          const PixelColours& colours) {
  // Output rows go down the picture and use at most two neighbouring picture rows at a time:
  // one slot for the even rows, one for the odd.
  WidenedSlot& slot = slots_[row & 1];
  if (slot.row != row) {
    const uint8_t* source = indices + static_cast<size_t>(row) * kScreenWidth;
    LookUpColours(source, colours, slot.colours.data());
    // A whole-number width widens from the colours alone, straight into the target.
    if (wholeFactor_ == 0) Widen(slot.colours.data(), slot.pixels.data());
    slot.row = row;
  }
  return slot;
}

void FramePainter::Widen(const uint32_t* line, uint32_t* out) const {
  if (wholeFactor_ != 0) return WidenWhole(line, out, wholeFactor_);
#if defined(__SSE2__)
  const uint32_t* end = out + layout_.width;
#endif
  for (const ColumnRun& run : columns_) {
    if (run.weight != 0) {
      *out++ = BlendPixels(line[run.from], line[run.from + 1], run.weight);
#if defined(__SSE2__)
    } else if (run.count <= 4 && end - out >= 4) {
      // Four at once; what lands past the run is written again by the runs after it.
      Store(out, _mm_set1_epi32(static_cast<int>(line[run.from])));
      out += run.count;
#endif
    } else {
      out = std::fill_n(out, run.count, line[run.from]);
    }
  }
}

void FramePainter::DrawRow(int y, const uint8_t* indices, const PixelColours& colours,
                           uint32_t* out, int pitch) {
  Sample s = rows_[y];
  const WidenedSlot& upper = WidenedRow(s.from, indices, colours);
  size_t bytes = 4 * static_cast<size_t>(layout_.width);
  if (wholeFactor_ != 0) {
    if (s.weight == 0) {
      // The row above, when it shows the same picture row, was drawn this frame too.
      bool sameAbove = y > 0 && rows_[y - 1].from == s.from && rows_[y - 1].weight == 0;
      if (sameAbove) {
        memcpy(out, reinterpret_cast<const uint8_t*>(out) - pitch, bytes);
      } else {
        WidenWhole(upper.colours.data(), out, wholeFactor_);
      }
      return;
    }
    // Blending the narrow rows, then widening, is cheaper than blending wide ones.
    const WidenedSlot& lower = WidenedRow(s.from + 1, indices, colours);
    BlendRows(upper.colours.data(), lower.colours.data(), s.weight, blended_.data(), kScreenWidth);
    WidenWhole(blended_.data(), out, wholeFactor_);
  } else if (s.weight == 0) {
    memcpy(out, upper.pixels.data(), bytes);
  } else {
    const WidenedSlot& lower = WidenedRow(s.from + 1, indices, colours);
    BlendRows(upper.pixels.data(), lower.pixels.data(), s.weight, out, layout_.width);
  }
}

void FramePainter::AddDamage(int y) {
  int top = layout_.y + y;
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
  if (!Fits(target)) {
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
  for (WidenedSlot& slot : slots_) slot.row = -1;  // widened for an earlier frame
  for (int y = 0; y < layout_.height; ++y) {
    Sample s = rows_[y];
    if (!changed_[s.from] && !(s.weight != 0 && changed_[s.from + 1])) continue;
    uint8_t* rowStart = target.pixels + static_cast<size_t>(layout_.y + y) * target.pitch;
    DrawRow(y, indices, colours, reinterpret_cast<uint32_t*>(rowStart) + layout_.x, target.pitch);
    if (!whole) AddDamage(y);
  }
  if (whole) damage_.push_back({0, 0, target.width, target.height});
  memcpy(shownIndices_.data(), indices, kScreenBytes);
  shownColours_ = colours;
  return damage_;
}
