// Starting another DOS program from a helper (INT 21h function 4Bh) with an empty command line,
// and the helper's own command-line words, for the helpers that run a program.
#pragma once

#include "tests/dos/helper.h"

namespace exec_program {

constexpr uint16_t kNameBytes = 80;

// The command line as DOS leaves it in the PSP: a length byte, then the text.
constexpr uint16_t kTailLength = 0x80;
constexpr uint16_t kTailText = 0x81;

struct ExecBlock {
  uint16_t environment;  // 0: a copy of this program's
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment;
  uint16_t fcb2Offset, fcb2Segment;
};

inline const uint8_t kEmptyTail[] = {0, 0x0D};
inline ExecBlock Block;
inline uint32_t SavedStack;

inline uint8_t TailByte(uint16_t offset) {
  uint8_t value;
  asm volatile("movb (%%bx), %0" : "=q"(value) : "b"(offset) : "memory");
  return value;
}

// Copies the next word of the command line, zero-terminated; false when there is none or it
// does not fit.
inline bool NextWord(uint16_t& at, uint16_t end, char* name) {
  while (at < end && TailByte(at) == ' ') ++at;
  uint16_t length = 0;
  while (at < end && TailByte(at) != ' ' && TailByte(at) != 0x0D) {
    if (length + 1 >= kNameBytes) return false;
    name[length++] = static_cast<char>(TailByte(at++));
  }
  name[length] = '\0';
  return length > 0;
}

// INT 21h with AX and the carry flag out; false when the carry flag reports an error.
inline bool Dos(uint16_t& ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(bx), "c"(cx), "d"(dx) : "memory");
  return !failed;
}

// Gives back to DOS all of the helper's memory above its first kHelperParagraphs.
inline void KeepOnlyTheHelper() {
  uint16_t ax = 0x4A00, paragraphs = kHelperParagraphs;
  asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "cc", "memory");
}

// Runs program with an empty command line. DOS keeps only CS:IP across a program load, so the
// stack and the data segments are put back from CS, which in a .COM program is all of them.
inline bool Execute(const char* program) {
  uint16_t self;
  asm("movw %%cs, %0" : "=r"(self));
  Block = {0, NearOffset(kEmptyTail), self, 0x5C, self, 0x6C, self};
  uint16_t function = 0x4B00;
  bool failed;
  asm volatile(
      "pushl %%ebp\n\t"
      "movl %%esp, %%cs:%[saved]\n\t"
      "int $0x21\n\t"
      "movw %%cs, %%bx\n\t"
      "movw %%bx, %%ds\n\t"
      "movw %%bx, %%es\n\t"
      "movw %%bx, %%ss\n\t"
      "movl %%cs:%[saved], %%esp\n\t"
      "popl %%ebp"
      : "+a"(function), "=@ccc"(failed), [saved] "=m"(SavedStack)
      : "d"(NearOffset(program)), "b"(NearOffset(&Block))
      : "ecx", "esi", "edi", "memory");
  return !failed;
}

// The exit code of the program Execute ran.
inline uint8_t ChildExitCode() {
  uint16_t result = 0x4D00;  // AL = the program's exit code
  Dos(result, 0, 0, 0);
  return static_cast<uint8_t>(result & 0xFF);
}

}  // namespace exec_program
