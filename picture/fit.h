// Fitting a picture to the screen. Mode 13h's 320×200 pixels fill a 4:3 display, so each pixel
// shows 1.2 times as tall as it is wide; a source with square pixels is resized unevenly so
// that its shapes keep their proportions on that display.
#pragma once

#include <iterator>
#include <string>

#include "picture/picture.h"

namespace picture {

enum class Fit {
  kCover,    // fill the screen, cropping the centre of the picture
  kContain,  // show the whole picture, the rest of the screen colour 0
  kStretch,  // the whole picture onto the whole screen, proportions ignored
};

// The fits as --fit and the web page name them, in the enum's order.
inline constexpr const char* kFitNames[] = {"cover", "contain", "stretch"};
// What the web page's choice of fit calls each, in the same order.
inline constexpr const char* kFitLabels[] = {"Fill, cropped", "Whole photo", "Stretched"};
static_assert(std::size(kFitLabels) == std::size(kFitNames));

// What a photo gets when --fit and --dither are not given. Dithering at 0.35 scored best of the
// levels tried on real photographs, and ahead of pngquant and ImageMagick, on SSIM, CIEDE2000
// and butteraugli alike (bench/picture/run, docs/your-picture.md): less grain than full
// dithering, and smoother gradients than none.
constexpr Fit kDefaultFit = Fit::kCover;
constexpr float kDefaultDither = 0.35f;

// Where a fit takes the picture from and where it puts it.
struct Placement {
  // The part of the source used, as fractions of its width and height (0..1).
  double left = 0, top = 0, right = 1, bottom = 1;
  // The screen rectangle it fills, in screen pixels.
  int x = 0, y = 0, width = kScreenWidth, height = kScreenHeight;
};

Placement PlaceOnScreen(int sourceWidth, int sourceHeight, Fit fit);

// The values of --fit (cover, contain, stretch) and of --dither (0 to 1); false when bad.
bool ParseFit(const std::string& text, Fit& fit);
bool ParseDither(const std::string& text, float& level);

}  // namespace picture
