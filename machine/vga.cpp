// Mode sets and port writes of the emulated VGA.
#include "machine/vga.h"

#include <string.h>

#include "machine/default_palettes.h"
#include "machine/memory.h"
#include "platform/platform.h"

// Both arrays are globals outside the class, so every Vga object shares one framebuffer: a mode
// set on one clears what Screen() of another shows.
uint8_t ScreenMemory[picture::kScreenBytes];
uint8_t PictureMemory[65536];

Vga::Vga() {
  SetMode(kModeText);
}

void Vga::SetMode(uint8_t mode) {
  mode_ = mode;
  memset(ScreenMemory, 0, sizeof ScreenMemory);
  dac_.Load(mode == kModeGraphics ? DefaultGraphicsColours() : DefaultTextColours());
}

// The two comparisons pick between choosing a DAC index and feeding it data; a write to a port
// other than these is silently dropped.
void Vga::OutPort(uint16_t port, uint8_t value) {
  if (port == kDacIndexPort) dac_.WriteIndex(value);
  if (port == kDacDataPort) dac_.WriteData(value);
}

bool Vga::InGraphicsMode() const {
  return mode_ == kModeGraphics;
}

const uint8_t* Vga::Screen() const {
  return ScreenMemory;
}
