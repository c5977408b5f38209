// Reading, fitting and quantising, in that order.
#include "codecs/convert.h"

#include "codecs/quantise.h"
#include "codecs/resize.h"

namespace picture {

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
  if (!DecodePicture(file, source, error)) return false;
  if (ConvertImage(source, fit, dither, screen, error)) return true;
  // Only conversion errors get the file's name put in front here; a message from DecodePicture is
  // passed on as it came.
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
