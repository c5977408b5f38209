// libexif parses the EXIF block (hostile input: it is the library made for it); only the
// orientation of the main picture (IFD 0) is used.
#include "codecs/orientation.h"

#include <libexif/exif-data.h>
#include <string.h>

#include <memory>
#include <vector>

namespace picture {

namespace {

constexpr char kExifStart[] = "Exif\0\0";
constexpr size_t kExifStartBytes = 6;

struct ExifFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// libexif takes a JPEG file, or an EXIF segment that starts with "Exif\0\0".
int OrientationOf(const uint8_t* data, size_t size) {
  std::unique_ptr<ExifData, ExifFree> exif(exif_data_new());
  if (!exif || size > 0xffffffffu) return 1;
  // Only reading: no tags added or fixed, none of the camera makers' notes taken apart.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->size < 2 || entry->data == nullptr) {
    return 1;
  }
  int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

// Where the upright picture's pixel (x, y) is in the stored one of width by height.
struct Source {
  int x, y;
};

Source SourceOf(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, height - 1 - x};
    case 7:
      return {width - 1 - y, height - 1 - x};
    case 8:
      return {width - 1 - y, x};
    default:
      return {x, y};
  }
}

}  // namespace

int JpegExifOrientation(const uint8_t* file, size_t size) {
  return OrientationOf(file, size);
}

int TiffExifOrientation(const uint8_t* block, size_t size) {
  if (size >= kExifStartBytes && memcmp(block, kExifStart, kExifStartBytes) == 0) {
    return OrientationOf(block, size);
  }
  std::vector<uint8_t> segment(kExifStart, kExifStart + kExifStartBytes);
  segment.insert(segment.end(), block, block + size);
  return OrientationOf(segment.data(), segment.size());
}

void TurnUpright(RgbaImage& image, int orientation) {
  if (orientation < 2 || orientation > 8) return;
  bool swapped = orientation >= 5;
  RgbaImage upright;
  upright.width = swapped ? image.height : image.width;
  upright.height = swapped ? image.width : image.height;
  upright.pixels.resize(image.pixels.size());
  for (int y = 0; y < upright.height; ++y) {
    for (int x = 0; x < upright.width; ++x) {
      Source from = SourceOf(orientation, x, y, image.width, image.height);
      memcpy(upright.Pixel(x, y), image.Pixel(from.x, from.y), 4);
    }
  }
  image = std::move(upright);
}

}  // namespace picture
