// The platform services in real mode: BIOS INT 10h and INT 16h, DOS INT 21h and the VGA's
// ports. Flags come back through flag outputs; pushing them would mix 16- and 32-bit stack
// operations under the compiler's 32-bit code.
#include "platform/dos/wide_picture.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint16_t kStandardError = 2;

void WriteHandle(uint16_t handle, const char* text, uint16_t count) {
  uint16_t function = 0x4000;
  asm volatile("int $0x21"
               : "+a"(function)
               : "b"(handle), "c"(count), "d"(dos::NearOffset(text))
               : "cc", "memory");
}

}  // namespace

void SetVideoMode(uint8_t mode) {
  uint16_t function = mode;  // AH = 00h
  // Some video BIOSes do not keep BP, SI and DI across a mode set.
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(function)
               :
               : "bx", "cx", "dx", "si", "di", "cc", "memory");
}

void OutPort(uint16_t port, uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "d"(port));
}

void WaitRetrace() {
  // Out of a retrace in progress first, so that every call waits for the start of a new one.
  asm volatile(
      "1: inb %%dx, %%al\n\t"
      "testb %[retrace], %%al\n\t"
      "jnz 1b\n\t"
      "2: inb %%dx, %%al\n\t"
      "testb %[retrace], %%al\n\t"
      "jz 2b"
      :
      : "d"(kInputStatusPort), [retrace] "i"(kVerticalRetrace)
      : "al", "cc");
}

bool KeyWaiting() {
  uint16_t function = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(function), "=@ccz"(none));
  return !none;
}

void ReadKey() {
  uint16_t function = 0x0000;
  asm volatile("int $0x16" : "+a"(function) : : "cc");
}

int16_t OpenFile(const char* name) {
  uint16_t result = 0x3D00;  // read only
  bool failed;
  asm volatile("int $0x21" : "+a"(result), "=@ccc"(failed) : "d"(dos::NearOffset(name)) : "memory");
  return failed ? -1 : static_cast<int16_t>(result);
}

void ReadFile(int16_t handle, uint8_t* destination, uint16_t count) {
  uint16_t function = 0x3F00;
  asm volatile("int $0x21"
               : "+a"(function)
               : "b"(handle), "c"(count), "d"(dos::NearOffset(destination))
               : "cc", "memory");
}

void ReadFileToPicture(int16_t handle, uint16_t count) {
  uint16_t function = 0x3F00;
  // DS:DX = Picture:0 for the call only.
  asm volatile(
      "pushl %%ds\n\t"
      "pushl %%fs\n\t"
      "popl %%ds\n\t"
      "int $0x21\n\t"
      "popl %%ds"
      : "+a"(function)
      : "b"(handle), "c"(count), "d"(0)
      : "cc");
  WidenPicture();
}

void CloseFile(int16_t handle) {
  uint16_t function = 0x3E00;
  asm volatile("int $0x21" : "+a"(function) : "b"(handle) : "cc");
}

void PrintString(const char* text) {
  uint16_t function = 0x0900;
  asm volatile("int $0x21" : "+a"(function) : "d"(dos::NearOffset(text)) : "cc", "memory");
}

void PrintErrorLine(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') ++length;
  WriteHandle(kStandardError, text, length);
  WriteHandle(kStandardError, "\r\n", 2);
}

void ExitProgram(uint8_t code) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x4C00} | code));
  __builtin_unreachable();
}
