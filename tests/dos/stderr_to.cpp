// STDERRTO.COM FILE PROGRAM: runs PROGRAM (with an empty command line) with its standard error,
// handle 2, going to a new FILE, and ends with PROGRAM's exit code; standard output stays where
// it was. DOS's shell has no redirection of handle 2, so this is how a test sees it. Exit code
// 255 when the helper itself failed: a bad command line, or FILE or PROGRAM could not be used.
#include "tests/dos/helper.h"

namespace {

constexpr uint8_t kHelperFailed = 255;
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

const uint8_t kEmptyTail[] = {0, 0x0D};
char FileName[kNameBytes];
char ProgramName[kNameBytes];
ExecBlock Block;
uint32_t SavedStack;

uint8_t TailByte(uint16_t offset) {
  uint8_t value;
  asm volatile("movb (%%bx), %0" : "=q"(value) : "b"(offset) : "memory");
  return value;
}

// Copies the next word of the command line, zero-terminated; false when there is none or it
// does not fit.
bool NextWord(uint16_t& at, uint16_t end, char* name) {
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
bool Dos(uint16_t& ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(bx), "c"(cx), "d"(dx) : "memory");
  return !failed;
}

// DOS keeps only CS:IP across a program load, so the stack and the data segments are put back
// from CS, which in a .COM program is all of them.
bool Execute(const char* program) {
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

}  // namespace

extern "C" void HelperMain() {
  uint16_t at = kTailText;
  uint16_t end = static_cast<uint16_t>(kTailText + TailByte(kTailLength));
  if (!NextWord(at, end, FileName) || !NextWord(at, end, ProgramName)) Exit(kHelperFailed);

  uint16_t self;
  asm("movw %%cs, %0" : "=r"(self));
  uint16_t ax = 0x4A00, paragraphs = kHelperParagraphs;  // room for the program to load
  asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "cc", "memory");

  uint16_t file = 0x3C00;  // create, no attributes
  if (!Dos(file, 0, 0, NearOffset(FileName))) Exit(kHelperFailed);
  uint16_t result = 0x4600;  // handle 2 becomes the file
  if (!Dos(result, file, 2, 0)) Exit(kHelperFailed);
  result = 0x3E00;
  Dos(result, file, 0, 0);

  Block = {0, NearOffset(kEmptyTail), self, 0x5C, self, 0x6C, self};
  if (!Execute(ProgramName)) Exit(kHelperFailed);
  result = 0x4D00;  // AL = the program's exit code
  Dos(result, 0, 0, 0);
  Exit(static_cast<uint8_t>(result & 0xFF));
}
