// The project's own sample picture for the show: a 320x200 picture in 256 colours with its
// six-bit palette, computed the same way on every run.
#pragma once

#include <stdint.h>

#include <array>

#include "picture/screen.h"

struct SamplePicture {
  std::array<uint8_t, picture::kPaletteBytes> palette;  // red, green, blue per colour, each 0..63
  std::array<uint8_t, picture::kScreenBytes> picture;   // rows of colour indices, top row first
};

SamplePicture MakeSamplePicture();
