// The page's photo converter: korvelin-convert's own reading, fitting and quantising, run in the
// photo worker on a file's bytes. The worker writes the file into the buffer photo_input gives,
// then calls photo_convert; the pair or the refusal is then read from the module.
#include <emscripten.h>
#include <stddef.h>
#include <stdint.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "codecs/convert.h"
#include "codecs/read_picture.h"
#include "picture/fit.h"
#include "picture/picture.h"

namespace {

std::vector<uint8_t> input;
picture::IndexedScreen screen;
std::string error;

}  // namespace

extern "C" {

// Room for a file of length bytes, where the worker writes it.
EMSCRIPTEN_KEEPALIVE uint8_t* photo_input(size_t length) {
  input.assign(length, 0);
  return input.data();
}

// Converts the file written into photo_input, named name in messages, with the fit of that
// index in kFitNames and the converter's default dithering; false with photo_error's reason.
EMSCRIPTEN_KEEPALIVE int photo_convert(const char* name, int fit) {
  error.clear();
  if (fit < 0 || fit >= int(std::size(picture::kFitNames))) {
    error = "no such fit";
    return 0;
  }
  picture::LoadedPicture file;
  std::vector<uint8_t> bytes = std::move(input);
  input = {};
  return picture::MatchPicture(name, std::move(bytes), file, error) &&
         picture::ConvertLoaded(file, picture::Fit(fit), picture::kDefaultDither, screen, error);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* photo_palette() {
  return screen.palette.data();
}
EMSCRIPTEN_KEEPALIVE size_t photo_palette_bytes() {
  return screen.palette.size();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* photo_picture() {
  return screen.indices.data();
}
EMSCRIPTEN_KEEPALIVE size_t photo_picture_bytes() {
  return screen.indices.size();
}
EMSCRIPTEN_KEEPALIVE const char* photo_error() {
  return error.c_str();
}

}  // extern "C"
