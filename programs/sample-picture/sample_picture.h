// The project's own sample picture for the show: a 320x200 picture in 256 colours with its
// six-bit palette, computed the same way on every run.
#pragma once

#include <stdint.h>

#include <array>

struct SamplePicture {
  std::array<uint8_t, 768> palette;    // red, green, blue per colour, each 0..63
  std::array<uint8_t, 64000> picture;  // 200 rows of 320 colour indices, top row first
};

SamplePicture MakeSamplePicture();
