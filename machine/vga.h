// The emulated VGA: the current mode, the mode 13h framebuffer and the DAC, reached through
// the video BIOS's mode set and the DAC's ports.
#pragma once

#include <stdint.h>

#include "machine/dac.h"

// Retraces per 1000 seconds: the 70.086 Hz of mode 13h, as a whole-number fraction so that
// times computed from retrace numbers never drift.
constexpr uint64_t kRetracesPerKilosecond = 70086;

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
