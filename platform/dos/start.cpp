// The start of KORVELIN.COM. DOS enters at offset 100h with CS = DS = ES = SS, the stack at the
// top of the segment, and memory that nobody cleared.
#include "platform/dos/start.h"

#include "platform/dos/wide_picture.h"
#include "platform/platform.h"

// The compiler addresses the stack through ESP, whose high word DOS leaves undefined; the
// binary image holds no .bss, so it is cleared here before any C++ code runs.
asm(".section .start, \"ax\"\n"
    ".globl _start\n"
    "_start:\n"
    "  movzwl %sp, %esp\n"
    "  cld\n"
    "  movw $__bss_start, %di\n"
    "  movw $__bss_end, %cx\n"
    "  subw %di, %cx\n"
    "  xorb %al, %al\n"
    "  rep stosb\n"
    "  jmp StartProgram\n"
    ".previous\n");

namespace {

// Paragraphs (16 bytes) in the program's own 64 KiB segment and in Picture's.
constexpr uint32_t kSegmentParagraphs = 0x1000;
constexpr char kNoMemory[] = "KORVELIN: not enough memory";

}  // namespace

extern "C" [[noreturn, gnu::used]] void StartProgram() {
  // A .COM program owns the memory up to the segment in its PSP at offset 2; Picture is the
  // segment after the program's own, and must lie below that.
  uint16_t programSegment, memoryEnd;
  asm("movw %%cs, %0\n\tmovw 2, %1" : "=r"(programSegment), "=r"(memoryEnd));
  if (memoryEnd < programSegment + 2 * kSegmentParagraphs) {
    PrintErrorLine(kNoMemory);
    ExitProgram(1);
  }
  uint16_t pictureSegment = static_cast<uint16_t>(programSegment + kSegmentParagraphs);
  asm volatile("movw %0, %%fs" : : "r"(pictureSegment));
  dos::PlaceWideCopies(static_cast<uint16_t>(pictureSegment + kSegmentParagraphs), memoryEnd);
  ProgramMain();
}
