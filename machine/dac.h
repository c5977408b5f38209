// The VGA's colour registers behind ports 3C8h (write index) and 3C9h (data): red, green,
// blue per colour, moving on by itself after blue, keeping the low six bits of each byte.
#pragma once

#include <stdint.h>

#include <array>

#include "frame/displayed_frame.h"

class Dac {
 public:
  void WriteIndex(uint8_t index);
  void WriteData(uint8_t value);
  void Load(const DacColours& colours);
  const DacColours& Colours() const { return colours_; }

 private:
  DacColours colours_{};
  uint8_t index_ = 0;
  uint8_t component_ = 0;
};
