// The emulated VGA: the current mode, the mode 13h framebuffer and the DAC, reached through
// the video BIOS's mode set and the DAC's ports.
#pragma once

#include <stdint.h>

#include "platform/host/dac.h"

class Vga {
 public:
  Vga();
  // Clears the framebuffer and loads the mode's standard colours, as the BIOS does.
  void SetMode(uint8_t mode);
  void OutPort(uint16_t port, uint8_t value);

  uint8_t Mode() const { return mode_; }
  bool InGraphicsMode() const;
  const uint8_t* Screen() const;
  const Dac& dac() const { return dac_; }

 private:
  uint8_t mode_ = 0;
  Dac dac_;
};
