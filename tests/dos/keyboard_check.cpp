// KEYCHECK.COM: the platform's KeyWaiting and ReadKey against the BIOS keyboard buffer, which
// it fills itself. Exit code 0 when every step holds, otherwise the number of the first that
// did not: 1 a key reported in an empty buffer, 2 no room for a key, 3 a waiting key not
// reported, 4 the key gone after KeyWaiting, 5 the key still there after ReadKey.
#include "platform/dos/start.h"
#include "platform/platform.h"

namespace {

// INT 16h function 05h; false when the buffer is full.
bool StuffKey() {
  uint16_t result = 0x0500;
  uint16_t key = 0x1E61;  // the A key
  asm volatile("int $0x16" : "+a"(result), "+c"(key) : : "cc");
  return (result & 0xFF) == 0;
}

}  // namespace

void ProgramMain() {
  while (KeyWaiting()) ReadKey();  // whatever the shell left
  if (KeyWaiting()) ExitProgram(1);
  if (!StuffKey()) ExitProgram(2);
  if (!KeyWaiting()) ExitProgram(3);
  if (!KeyWaiting()) ExitProgram(4);
  ReadKey();
  if (KeyWaiting()) ExitProgram(5);
  ExitProgram(0);
}
