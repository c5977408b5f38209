// The DAC's port protocol.
#include "machine/dac.h"

void Dac::WriteIndex(uint8_t index) {
  index_ = index;
  // A colour left part-written keeps the components already stored; the next data byte is red
  // again, for the new index.
  component_ = 0;
}

void Dac::WriteData(uint8_t value) {
  colours_[3 * index_ + component_] = value & 0x3F;
  if (++component_ == 3) {
    component_ = 0;
    ++index_;  // wraps from 255 to 0
  }
}

void Dac::Load(const DacColours& colours) {
  colours_ = colours;
  index_ = 0;
  component_ = 0;
}
