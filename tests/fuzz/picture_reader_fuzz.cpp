// Any file contents given to the converter as a picture: it is read or refused with a reason,
// never a memory fault, and a picture it reads has the size it claims.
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
  picture::RgbaImage image;
  std::string error;
  if (picture::ReadPicture(PicturePath(), image, error)) {
    if (image.width <= 0 || image.height <= 0) abort();
    if (image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) abort();
  } else if (error.empty()) {
    abort();  // a refusal always says why
  }
  return 0;
}
