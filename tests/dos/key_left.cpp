// KEYLEFT.COM: exit code 1 when a keystroke is waiting in the BIOS keyboard buffer, 0 when it
// is empty. The keystroke stays where it is.
#include "tests/dos/helper.h"

extern "C" void HelperMain() {
  uint16_t function = 0x0100;
  bool empty;
  asm volatile("int $0x16" : "+a"(function), "=@ccz"(empty));
  Exit(empty ? 0 : 1);
}
