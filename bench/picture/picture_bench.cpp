// The picture benchmark's steps, each a command, so that a script can put other tools' output
// beside the converter's: the 320×200 picture every tool is given, the converter's screen at a
// dither level and speed as the DAC shows it, another tool's picture as the DAC would show it,
// and the scores of a picture against the one given (SSIM on luma, mean CIEDE2000).
#include <stdio.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "codecs/quantise.h"
#include "codecs/read_picture.h"
#include "codecs/resize.h"
#include "picture/fit.h"
#include "stb_image_write.h"

namespace {

using picture::RgbaImage;

// Prints the reader's own message to stderr, so a caller that gets false only has to return exit
// status 1.
bool Read(const std::string& path, RgbaImage& image) {
  std::string error;
  if (picture::ReadPicture(path, image, error)) return true;
  fprintf(stderr, "picture_bench: %s\n", error.c_str());
  return false;
}

// Drops the alpha byte: the range copied from each pixel ends before its fourth byte, so the rows
// are packed at three bytes a pixel and the stride is width * 3.
bool WriteRgb(const std::string& path, const RgbaImage& image) {
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    rgb.insert(rgb.end(), &image.pixels[i], &image.pixels[i + 3]);
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
    return true;
  }
  fprintf(stderr, "picture_bench: cannot write %s\n", path.c_str());
  return false;
}

// The photo fitted as the converter fits it by default, before quantising.
int Reference(const std::string& photo, const std::string& out) {
  RgbaImage source, resized;
  if (!Read(photo, source)) return 1;
  picture::Placement placement =
      picture::PlaceOnScreen(source.width, source.height, picture::kDefaultFit);
  if (!picture::ResizeForScreen(source, placement, resized)) return 1;
  return WriteRgb(out, resized) ? 0 : 1;
}

// Every pixel as the VGA shows its colour: each component to the DAC's 6 bits and back.
void ShowOnDac(RgbaImage& image) {
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Byte 3 of each pixel is alpha, which is no colour component, so it stays as it is.
    if (i % 4 != 3) image.pixels[i] = picture::ExpandDac(picture::ReduceToDac(image.pixels[i]));
  }
}

// The loaded image is both the input and the canvas: once it is quantised, its colours are
// overwritten with those of the indexed screen and written out.
int Quantise(const std::string& reference, float dither, int speed, const std::string& out) {
  RgbaImage image;
  if (!Read(reference, image)) return 1;
  // The reference already has its final size, so the placement takes the image's own width and
  // height and no fitting is done here.
  picture::Placement placement;
  placement.width = image.width;
  placement.height = image.height;
  picture::IndexedScreen screen;
  std::string error;
  if (!picture::QuantiseToScreen(image, placement, dither, speed, screen, error)) {
    fprintf(stderr, "picture_bench: %s\n", error.c_str());
    return 1;
  }
  for (size_t i = 0; i < screen.indices.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      // A colour takes three palette entries, so index 2 reads entries 6 to 8. They hold DAC
      // values, which ExpandDac brings back to the range of a PNG's bytes.
      image.pixels[i * 4 + c] = picture::ExpandDac(screen.palette[screen.indices[i] * 3 + c]);
    }
  }
  return WriteRgb(out, image) ? 0 : 1;
}

// Another tool's picture of at most 255 colours, black added as colour 0: shown on the DAC.
int Dac(const std::string& in, const std::string& out) {
  RgbaImage image;
  if (!Read(in, image)) return 1;
  ShowOnDac(image);
  return WriteRgb(out, image) ? 0 : 1;
}

// The weights add up to 1, so the result stays within 0 to 255, the range that the constants in
// Ssim assume. It works on the stored sRGB values, without the linearising that ToLab does.
double Luma(const uint8_t* pixel) {
  return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
}

// SSIM on luma with the usual 11×11 Gaussian window (sigma 1.5), over every whole window.
double Ssim(const RgbaImage& a, const RgbaImage& b) {
  constexpr int kRadius = 5;
  double weights[2 * kRadius + 1], total = 0;
  // 4.5 is 2 × 1.5², from the Gaussian's sigma. Dividing by the total makes the eleven weights add
  // up to 1, and so do their products over the 11×11 window; without that, the variances below
  // would be wrong.
  for (int i = -kRadius; i <= kRadius; ++i) total += weights[i + kRadius] = exp(-i * i / 4.5);
  for (double& weight : weights) weight /= total;
  // About 6.5 and 58.5. They keep the quotient defined where a window is black or flat, when the
  // means or the variances are 0.
  const double c1 = pow(0.01 * 255, 2), c2 = pow(0.03 * 255, 2);
  double sum = 0;
  int windows = 0;
  // Centres stay five pixels from each edge, so the window never reads outside the picture:
  // 320×200 gives 310 × 190 = 58900 windows.
  for (int y = kRadius; y < a.height - kRadius; ++y) {
    for (int x = kRadius; x < a.width - kRadius; ++x) {
      double ma = 0, mb = 0, aa = 0, bb = 0, ab = 0;
      for (int dy = -kRadius; dy <= kRadius; ++dy) {
        for (int dx = -kRadius; dx <= kRadius; ++dx) {
          double w = weights[dy + kRadius] * weights[dx + kRadius];
          double la = Luma(a.Pixel(x + dx, y + dy)), lb = Luma(b.Pixel(x + dx, y + dy));
          ma += w * la, mb += w * lb, aa += w * la * la, bb += w * lb * lb, ab += w * la * lb;
        }
      }
      // Variance as the mean of the squares less the square of the mean, and covariance likewise,
      // so one pass over the window is enough.
      double va = aa - ma * ma, vb = bb - mb * mb, cov = ab - ma * mb;
      sum += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      ++windows;
    }
  }
  return sum / windows;
}

// l runs from 0 for black to about 100 for white; a and b are signed and close to 0 for greys.
struct Lab {
  double l, a, b;
};

// Undoes the sRGB curve, giving 0 to 1. Bytes up to 10 (10 / 255 = 0.039) fall on the straight
// part, and 11 and above on the power curve.
double Linear(uint8_t value) {
  double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
}

// sRGB to CIELAB under D65.
Lab ToLab(const uint8_t* pixel) {
  double r = Linear(pixel[0]), g = Linear(pixel[1]), b = Linear(pixel[2]);
  // X and Z are divided by those of the D65 white, whose Y is already 1, so white comes out at
  // about 1, 1, 1 and greys get a and b near 0.
  double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                   0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  // The straight part replaces the cube root near black, where its slope would grow without limit.
  // Both give 6/29 at the threshold, so there is no jump, and black gives 16/116, which makes l 0.
  for (double& v : xyz) v = v > 216.0 / 24389 ? cbrt(v) : (24389.0 / 27 * v + 16) / 116;
  return {116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])};
}

// atan2 gives -180 to 180 degrees, but the hue arithmetic in DeltaE2000 expects 0 to 360: -90
// becomes 270.
double Degrees(double radians) {
  double d = radians * 180 / M_PI;
  return d < 0 ? d + 360 : d;
}
double Radians(double degrees) {
  return degrees * M_PI / 180;
}

// CIEDE2000 (Sharma, Wu and Dalal's formulation), kL = kC = kH = 1.
double DeltaE2000(const Lab& x, const Lab& y) {
  double c1 = hypot(x.a, x.b), c2 = hypot(y.a, y.b), cm = (c1 + c2) / 2;
  // g nears 0.5 for greyish pairs and 0 for vivid ones, so a is stretched by up to half only where
  // chroma is low.
  double g = 0.5 * (1 - sqrt(pow(cm, 7) / (pow(cm, 7) + pow(25.0, 7))));
  double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  double cp1 = hypot(a1, x.b), cp2 = hypot(a2, y.b);
  double h1 = (a1 == 0 && x.b == 0) ? 0 : Degrees(atan2(x.b, a1));
  double h2 = (a2 == 0 && y.b == 0) ? 0 : Degrees(atan2(y.b, a2));
  double dl = y.l - x.l, dc = cp2 - cp1, dh = 0;
  // A grey has no hue, so the hue difference stays 0 if either colour is grey. Otherwise it goes
  // the short way round the circle: from 350 to 10 is -340, which becomes 20.
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  double dH = 2 * sqrt(cp1 * cp2) * sin(Radians(dh / 2));
  double lm = (x.l + y.l) / 2, cpm = (cp1 + cp2) / 2, hm = h1 + h2;
  // The mean hue also has to lie on the short arc: 350 and 20 add up to 370, giving 5 and not 185.
  // If one colour is grey, its hue is 0 and the plain sum is the other's hue.
  if (cp1 * cp2 != 0) {
    if (fabs(h1 - h2) <= 180) {
      hm = (h1 + h2) / 2;
    } else {
      hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  double t = 1 - 0.17 * cos(Radians(hm - 30)) + 0.24 * cos(Radians(2 * hm)) +
             0.32 * cos(Radians(3 * hm + 6)) - 0.20 * cos(Radians(4 * hm - 63));
  // Largest at a mean hue of 275, in the blues, and fading quickly on both sides; through rt it
  // couples the chroma and hue differences there.
  double dtheta = 30 * exp(-pow((hm - 275) / 25, 2));
  double rc = 2 * sqrt(pow(cpm, 7) / (pow(cpm, 7) + pow(25.0, 7)));
  double sl = 1 + 0.015 * pow(lm - 50, 2) / sqrt(20 + pow(lm - 50, 2));
  double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
  double rt = -sin(Radians(2 * dtheta)) * rc;
  return sqrt(pow(dl / sl, 2) + pow(dc / sc, 2) + pow(dH / sh, 2) + rt * (dc / sc) * (dH / sh));
}

double MeanDeltaE(const RgbaImage& a, const RgbaImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    sum += DeltaE2000(ToLab(&a.pixels[i]), ToLab(&b.pixels[i]));
  }
  return sum / double(a.pixels.size() / 4);
}

int Score(const std::string& reference, const std::string& candidate) {
  RgbaImage a, b;
  if (!Read(reference, a) || !Read(candidate, b)) return 1;
  // Both measures read the second picture at positions taken from the first, so the sizes must
  // match before either runs.
  if (a.width != b.width || a.height != b.height) {
    fprintf(stderr, "picture_bench: %s and %s differ in size\n", reference.c_str(),
            candidate.c_str());
    return 1;
  }
  // SSIM comes first, where 1 means identical, then the mean colour difference, where 0 does.
  printf("%.5f %.4f\n", Ssim(a, b), MeanDeltaE(a, b));
  return 0;
}

int Usage() {
  fputs(
      "usage: picture_bench reference PHOTO OUT.png\n"
      "       picture_bench quantise REFERENCE.png DITHER SPEED OUT.png\n"
      "       picture_bench dac PICTURE.png OUT.png\n"
      "       picture_bench score REFERENCE.png PICTURE.png   (prints SSIM and CIEDE2000)\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The counts include the command's own name; a known command with the wrong number of arguments
  // falls through to the usage text and status 2.
  if (args.size() == 3 && args[0] == "reference") return Reference(args[1], args[2]);
  if (args.size() == 5 && args[0] == "quantise") {
    return Quantise(args[1], float(atof(args[2].c_str())), atoi(args[3].c_str()), args[4]);
  }
  if (args.size() == 3 && args[0] == "dac") return Dac(args[1], args[2]);
  if (args.size() == 3 && args[0] == "score") return Score(args[1], args[2]);
  return Usage();
}
