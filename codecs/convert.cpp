// Reading, fitting and quantising, in that order. A photo is decoded only as large as its fit
// needs: twice the screen's pixels on each side of the part it shows, so that the resize's filter
// still works from more pixels than it makes.
#include "codecs/convert.h"

#include <math.h>

#include <algorithm>
#include <utility>

#include "codecs/quantise.h"
#include "codecs/resize.h"

namespace picture {

namespace {

constexpr int kDecodeMargin = 2;

// The length of the whole source that gives kDecodeMargin source pixels per screen pixel on the
// part of it, fraction long, that screenLength pixels show.
int LeastLength(double fraction, int screenLength) {
  // A whole length must not be rounded up by the fraction's last bit.
  constexpr double kRoundingSlack = 1e-6;
  return int(ceil(kDecodeMargin * screenLength / fraction - kRoundingSlack));
}

}  // namespace

LeastSize LeastForFit(const LoadedPicture& file, Fit fit) {
  int width = file.width, height = file.height;
  if (SwapsSides(file.orientation)) std::swap(width, height);
  if (width <= 0 || height <= 0) return {};
  Placement placement = PlaceOnScreen(width, height, fit);
  return {LeastLength(placement.right - placement.left, placement.width),
          LeastLength(placement.bottom - placement.top, placement.height)};
}

// The placement is worked out once and given to both steps, so the quantiser gets the same one the
// picture was resized to.
bool ConvertImage(const RgbaImage& source, Fit fit, float dither, IndexedScreen& screen,
                  std::string& error) {
  Placement placement = PlaceOnScreen(source.width, source.height, fit);
  RgbaImage resized;
  if (!ResizeForScreen(source, placement, resized)) {
    error = "cannot resize the picture";
    return false;
  }
  return QuantiseToScreen(resized, placement, dither, screen, error);
}

bool ConvertLoaded(const LoadedPicture& file, Fit fit, float dither, IndexedScreen& screen,
                   std::string& error) {
  RgbaImage source;
  if (!DecodePicture(file, source, error, LeastForFit(file, fit))) return false;
  if (ConvertImage(source, fit, dither, screen, error)) return true;
  error = file.name + ": " + error;
  return false;
}

bool ConvertFile(const std::string& path, Fit fit, float dither, IndexedScreen& screen,
                 std::string& error) {
  LoadedPicture file;
  // The && stops at a failed load, so its message in error is not overwritten.
  return LoadPicture(path, file, error) && ConvertLoaded(file, fit, dither, screen, error);
}

}  // namespace picture
