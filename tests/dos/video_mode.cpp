// VIDMODE.COM: exit code = the video mode the BIOS reports as active (INT 10h function 0Fh).
#include "tests/dos/helper.h"

extern "C" void HelperMain() {
  uint16_t result = 0x0F00;
  uint16_t page;
  asm volatile("int $0x10" : "+a"(result), "=b"(page) : : "cc");
  Exit(static_cast<uint8_t>(result & 0x7F));  // bit 7 only says the screen was not cleared
}
