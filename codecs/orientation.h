// A photo's EXIF orientation: how the camera held it, read with libexif, and the picture turned
// upright to match, as browsers show it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "picture/picture.h"

namespace picture {

// The orientation tag, 1 to 8, of the EXIF data in a JPEG file's APP1 segment, or of a TIFF
// block as a PNG's eXIf chunk carries it (with or without the "Exif\0\0" that starts the
// segment).
// 1 (upright) when there is none, or it is damaged or out of range.
int JpegExifOrientation(const uint8_t* file, size_t size);
int TiffExifOrientation(const uint8_t* block, size_t size);

// Turns the stored picture as the orientation says: 2 to 8 mirror, rotate or both, 5 to 8 swap
// the sides. Any other value leaves it as it is.
void TurnUpright(RgbaImage& image, int orientation);

}  // namespace picture
