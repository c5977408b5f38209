// DRAWDUMP.COM: loads PICTURE.BIN (64000 bytes) into Picture, with the rest of its segment
// cleared, draws the frames of draw_cases.h in mode 13h and appends each screen, read back from
// the VGA, to SCREENS.BIN. Exit code 1 when a file could not be opened or written.
#include "platform/dos/start.h"
#include "platform/platform.h"
#include "tests/dos/draw_cases.h"

namespace {

constexpr uint16_t kPictureSegmentRest = 65536 - kScreenBytes;

void ClearPictureBeyondTheFile() {
  uint16_t offset = kScreenBytes, count = kPictureSegmentRest;
  asm volatile(
      "movw %%es, %%dx\n\t"
      "movw %%fs, %%ax\n\t"
      "movw %%ax, %%es\n\t"
      "xorb %%al, %%al\n\t"
      "rep stosb\n\t"
      "movw %%dx, %%es"
      : "+D"(offset), "+c"(count)
      :
      : "ax", "dx");
}

bool CreateFile(const char* name, uint16_t& handle) {
  bool failed;
  handle = 0x3C00;
  asm volatile("int $0x21"
               : "+a"(handle), "=@ccc"(failed)
               : "c"(0), "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name)))
               : "memory");
  return !failed;
}

// Writes all of Screen (A000:0000) to the file; DS points there for the call only.
bool WriteScreen(uint16_t handle) {
  uint16_t result = 0x4000;
  bool failed;
  asm volatile(
      "movw %%ds, %%si\n\t"
      "movw $0xA000, %%di\n\t"
      "movw %%di, %%ds\n\t"
      "int $0x21\n\t"
      "movw %%si, %%ds"
      : "+a"(result), "=@ccc"(failed)
      : "b"(handle), "c"(kScreenBytes), "d"(0)
      : "si", "di", "memory");
  return !failed && result == kScreenBytes;
}

}  // namespace

void ProgramMain() {
  int16_t picture = OpenFile("PICTURE.BIN");
  if (picture < 0) ExitProgram(1);
  ReadFileToPicture(picture, kScreenBytes);
  CloseFile(picture);
  ClearPictureBeyondTheFile();

  uint16_t screens;
  if (!CreateFile("SCREENS.BIN", screens)) ExitProgram(1);
  SetVideoMode(kModeGraphics);
  bool written = true;
  for (uint16_t n = 0; n < draw_cases::kFrames && written; ++n) {
    draw_cases::Draw(draw_cases::FrameNumber(n));
    written = WriteScreen(screens);
  }
  CloseFile(static_cast<int16_t>(screens));
  SetVideoMode(kModeText);
  ExitProgram(written ? 0 : 1);
}
