// Any file contents given to the converter as a picture: it is read or refused with a reason,
// never a memory fault, and a picture it reads has the size it claims. Each is decoded whole
// and also as small as its decoder can shrink it, so that the scaled decodes see it too.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "codecs/read_picture.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const std::string& PicturePath() {
  static const std::string path = FuzzFolder("picture") + "/picture";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(PicturePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  picture::LoadedPicture file;
  std::string error;
  if (!picture::LoadPicture(PicturePath(), file, error)) {
    if (error.empty()) abort();  // a refusal always says why
    return 0;
  }
  for (picture::LeastSize least : {picture::LeastSize{}, picture::LeastSize{1, 1}}) {
    picture::RgbaImage image;
    error.clear();
    if (picture::DecodePicture(file, image, error, least)) {
      if (image.width <= 0 || image.height <= 0) abort();
      if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) abort();
    } else if (error.empty()) {
      abort();
    }
  }
  return 0;
}
