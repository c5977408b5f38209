// GIF through giflib, record by record rather than with DGifSlurp, so that each image's size is
// checked before its pixels are allocated. The first image is the picture: laid on the logical
// screen (black where it does not cover), transparent pixels and indices past the colour map
// black.
#include <gif_lib.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "codecs/decoders.h"
#include "picture/photo_limits.h"

namespace picture {

namespace {

// Feeds giflib from a file already in memory and keeps the read position between its calls. Open
// passes the reader to giflib as UserData, and ReadFromMemory advances it, so records, extension
// blocks and pixel rows come strictly in file order. Size stops once the file is open, while
// Decode goes on through the records to the first image or a failure. The reader has to outlive
// the Gif handle, so both declare it first.
struct MemoryReader {
  const FileBytes* file;
  size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t left = reader->file->size() - reader->at;
  // A negative length counts as 0. With 3 bytes left and 10 asked for, 3 are copied and returned,
  // and giflib takes the short count as a read error. The clamp also keeps at within the file, so
  // the subtraction above cannot wrap.
  size_t count = std::min(left, size_t(std::max(length, 0)));
  memcpy(out, reader->file->data() + reader->at, count);
  reader->at += count;
  return int(count);
}

struct GifClose {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifClose>;

Gif Open(const FileBytes& file, MemoryReader& reader, std::string& why) {
  // Set before DGifOpen, which reads the signature and screen descriptor through the callback at
  // once.
  reader.file = &file;
  int error = 0;
  Gif gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) {
    const char* reason = GifErrorString(error);
    // GifErrorString gives null for codes it does not know, and a std::string must not be assigned
    // null.
    why = reason != nullptr ? reason : "giflib failed";
  }
  return gif;
}

// The result is false every time, so that callers can return it directly.
bool Failed(const Gif& gif, std::string& why) {
  const char* reason = GifErrorString(gif->Error);
  why = reason != nullptr ? reason : "giflib failed";
  return false;
}

bool Matches(const FileBytes& file) {
  return photo_limits::FormatOf(file.data(), file.size()) == photo_limits::PhotoFormat::kGif;
}

bool Size(const FileBytes& file, long long& width, long long& height, std::string& why) {
  MemoryReader reader;
  Gif gif = Open(file, reader, why);
  if (!gif) return false;
  width = gif->SWidth;
  height = gif->SHeight;
  return true;
}

// Reads the extension's blocks to their end; the transparent colour of a graphics control
// block, which applies to the image after it.
bool ReadExtension(const Gif& gif, int& transparent, std::string& why) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return Failed(gif, why);
  // block[0] is the data length and the data starts at block + 1; a graphics control block holds 4
  // bytes.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
    GraphicsControlBlock control;
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      transparent = control.TransparentColor;
    }
  }
  // giflib sets block to null at the terminator. Stopping sooner would make the next record type
  // be read from the middle of the extension.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return Failed(gif, why);
  }
  return true;
}

// The rows of an image in the order the file holds them: interlaced in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // A height of 10 gives rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

bool ReadImage(const Gif& gif, int transparent, RgbaImage& image, std::string& why) {
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return Failed(gif, why);
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 ||
      (long long)desc.Width * desc.Height > photo_limits::kMaxPixels) {
    why = "an image of " + std::to_string(desc.Width) + "x" + std::to_string(desc.Height);
    return false;
  }
  // The image's own colour map goes before the screen's.
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr) {
    why = "no colour map";
    return false;
  }
  std::vector<GifPixelType> line(size_t(desc.Width));
  for (int row : RowOrder(desc.Height, desc.Interlace)) {
    // Rows outside the screen are read too, since the compressed data can only be decoded in
    // sequence.
    if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return Failed(gif, why);
    int y = desc.Top + row;
    if (y < 0 || y >= image.height) continue;
    for (int x = 0; x < desc.Width; ++x) {
      int column = desc.Left + x;
      if (column < 0 || column >= image.width) continue;
      uint8_t* pixel = image.Pixel(column, y);
      int index = line[size_t(x)];
      if (index == transparent || index >= map->ColorCount) continue;  // stays black
      const GifColorType& colour = map->Colors[index];
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
    }
  }
  return true;
}

// giflib cannot shrink while it decodes: the first frame is decoded whole.
bool Decode(const FileBytes& file, LeastSize, RgbaImage& image, std::string& why) {
  MemoryReader reader;
  Gif gif = Open(file, reader, why);
  if (!gif) return false;
  image.width = gif->SWidth;
  image.height = gif->SHeight;
  image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return Failed(gif, why);
    if (type == IMAGE_DESC_RECORD_TYPE) return ReadImage(gif, transparent, image, why);
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif, transparent, why)) return false;
    } else if (type == TERMINATE_RECORD_TYPE) {
      why = "no image in it";
      return false;
    }
  }
}

}  // namespace

// With no orientation function, DecodePicture skips TurnUpright.
const Decoder kGifDecoder = {"GIF", Matches, Size, Decode, nullptr};

}  // namespace picture
