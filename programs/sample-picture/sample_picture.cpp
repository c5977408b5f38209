// The sample picture: a spiral arm of the Mandelbrot set's seahorse valley, coloured by a
// smoothed escape time so that neighbouring pixels step through long, even colour ramps.
#include "programs/sample-picture/sample_picture.h"

#include <math.h>

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kMaxIterations = 2000;
constexpr int kSamples = 3;  // per pixel and axis

// The view: centre and width in the complex plane; each pixel 1.2 times as tall as wide, as the
// show's display draws it.
// The spiral's centre sits at the picture's centre, where the show's first enlarged view is.
constexpr double kCentreRe = -0.74330, kCentreIm = 0.13124;
constexpr double kViewWidth = 0.0060;
// Ramps per unit of log escape time: slow enough for wide, smooth bands.
constexpr double kRampSpeed = 0.6;

// A smooth escape value, or -1 inside the set.
double EscapeValue(double cr, double ci) {
  double zr = 0, zi = 0;
  for (int n = 0; n < kMaxIterations; ++n) {
    double rr = zr * zr, ii = zi * zi;
    if (rr + ii > 1e6) return n + 1 - log2(log2(rr + ii) / 2);
    zi = 2 * zr * zi + ci;
    zr = rr - ii + cr;
  }
  return -1;
}

// Colour 0 is the set itself, black; 1..255 run once around a ramp of key colours.
struct KeyColour {
  double at;  // 0..1 around the ramp
  double r, g, b;
};

constexpr KeyColour kRamp[] = {
    {0.00, 2, 4, 22},   {0.16, 6, 30, 52}, {0.30, 40, 58, 63},
    {0.40, 63, 60, 44}, {0.52, 62, 42, 8}, {0.64, 50, 12, 10},
    {0.78, 30, 4, 36},  {0.90, 10, 2, 30}, {1.00, 2, 4, 22},
};

void FillPalette(std::array<uint8_t, picture::kPaletteBytes>& palette) {
  palette[0] = palette[1] = palette[2] = 0;
  for (int i = 1; i < 256; ++i) {
    double at = (i - 1) / 255.0;
    int k = 0;
    while (kRamp[k + 1].at < at) ++k;
    const KeyColour& a = kRamp[k];
    const KeyColour& b = kRamp[k + 1];
    double t = (at - a.at) / (b.at - a.at);
    t = t * t * (3 - 2 * t);  // eased, so the ramp has no kinks at the key colours
    palette[3 * i] = static_cast<uint8_t>(lround(a.r + (b.r - a.r) * t));
    palette[3 * i + 1] = static_cast<uint8_t>(lround(a.g + (b.g - a.g) * t));
    palette[3 * i + 2] = static_cast<uint8_t>(lround(a.b + (b.b - a.b) * t));
  }
}

uint8_t PixelColour(int x, int y) {
  double pixel = kViewWidth / kWidth;
  double sum = 0;
  int outside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      double re = kCentreRe + (x - kWidth / 2.0 + (sx + 0.5) / kSamples) * pixel;
      double im = kCentreIm - (y - kHeight / 2.0 + (sy + 0.5) / kSamples) * pixel * 1.2;
      double value = EscapeValue(re, im);
      if (value >= 0) {
        sum += log(value + 1);
        ++outside;
      }
    }
  }
  // A pixel mostly inside the set is black.
  if (outside * 2 < kSamples * kSamples) return 0;
  double phase = fmod(sum / outside * kRampSpeed, 1.0);
  return static_cast<uint8_t>(1 + lround(phase * 254));
}

}  // namespace

SamplePicture MakeSamplePicture() {
  SamplePicture sample;
  FillPalette(sample.palette);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) sample.picture[y * kWidth + x] = PixelColour(x, y);
  }
  return sample;
}
