// STUFFKEY.COM: puts one keystroke (the space bar) into the BIOS keyboard buffer, as if it had
// been typed, so that a program started after it finds a key waiting. Exit code 1 when the
// buffer was full.
#include "tests/dos/helper.h"

extern "C" void HelperMain() {
  uint16_t function = 0x0500;
  uint16_t spaceBar = 0x3920;  // scan code 39h, character 20h
  uint8_t full;
  asm volatile("int $0x16" : "+a"(function), "+c"(spaceBar) : : "cc");
  full = static_cast<uint8_t>(function & 0xFF);  // AL = 1 when there was no room
  Exit(full != 0 ? 1 : 0);
}
