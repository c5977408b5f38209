// Nearest-pixel scaling, as a CRT shows the mode: whole screen pixels repeated, never blended.
#include "programs/korvelin-convert/preview.h"

#include "stb_image_write.h"

namespace convert {

namespace {

// Enlarges an indexed screen to RGB and encodes it as a PNG in memory: EncodePreview builds all
// the pixels, then stb_image_write passes the encoded bytes to AppendBytes, which adds them to the
// vector given as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool EncodePreview(const picture::IndexedScreen& screen, std::vector<uint8_t>& png) {
  std::vector<uint8_t> rgb(size_t(kPreviewWidth) * kPreviewHeight * 3);
  uint8_t* to = rgb.data();
  for (int y = 0; y < kPreviewHeight; ++y) {
    // With 480 preview rows, y 0 to 2 give row 0 and y 3 and 4 give row 1.
    int row = y * picture::kScreenHeight / kPreviewHeight;
    for (int x = 0; x < kPreviewWidth; ++x) {
      int column = x * picture::kScreenWidth / kPreviewWidth;
      const uint8_t* colour =
          &screen.palette[screen.indices[size_t(row) * picture::kScreenWidth + column] * 3];
      for (int c = 0; c < 3; ++c) *to++ = picture::ExpandDac(colour[c]);
    }
  }
  // AppendBytes only adds, so earlier contents must go first.
  png.clear();
  return stbi_write_png_to_func(AppendBytes, &png, kPreviewWidth, kPreviewHeight, 3, rgb.data(),
                                kPreviewWidth * 3) != 0;
}

}  // namespace convert
