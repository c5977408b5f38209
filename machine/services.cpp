// The show's platform services on the emulated PC: each one is a call into the running Pc.
#include <string.h>

#include "machine/pc.h"
#include "platform/platform.h"

void SetVideoMode(uint8_t mode) {
  Pc::Current().SetVideoMode(mode);
}
void OutPort(uint16_t port, uint8_t value) {
  Pc::Current().vga().OutPort(port, value);
}
// Comes back only at the Step after the one that reported kRetrace; the host runs in between.
void WaitRetrace() {
  Pc::Current().WaitRetrace();
}

// Each call counts towards the turnover's check number, so an added or dropped check moves the
// moment the picture changes.
bool KeyWaiting() {
  return Pc::Current().KeyWaiting();
}
void ReadKey() {
  Pc::Current().ReadKey();
}

int16_t OpenFile(const char* name) {
  return Pc::Current().drive().Open(name);
}
void ReadFile(int16_t handle, uint8_t* destination, uint16_t count) {
  Pc::Current().drive().Read(handle, destination, count);
}
// Fills from offset 0; a 16-bit count is at most 65535, which fits the 65536-byte segment.
void ReadFileToPicture(int16_t handle, uint16_t count) {
  Pc::Current().drive().Read(handle, PictureMemory, count);
}
void CloseFile(int16_t handle) {
  Pc::Current().drive().Close(handle);
}

// Prints up to the first '$', or the whole string without one: "Hi$there" gives "Hi".
void PrintString(const char* text) {
  const char* end = strchr(text, '$');
  size_t length = end != nullptr ? static_cast<size_t>(end - text) : strlen(text);
  Pc::Current().Print(ConsoleStream::kOut, std::string_view(text, length));
}

void PrintErrorLine(const char* text) {
  Pc& pc = Pc::Current();
  pc.Print(ConsoleStream::kError, text);
  pc.Print(ConsoleStream::kError, "\n");
}

void ExitProgram(uint8_t code) {
  Pc::Current().Exit(code);
}
