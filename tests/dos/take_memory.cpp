// TAKEMEM.COM PROGRAM: takes all of DOS's free memory but enough for PROGRAM's own 128 KiB (its
// segment and Picture's) and a little over, then runs PROGRAM (with an empty command line) in
// what is left and ends with its exit code. KORVELIN.COM then has no room for its widened
// copies of the picture and draws every zoom from the picture itself. Exit code 255 when the
// helper itself failed: a bad command line, no memory to take, or PROGRAM could not be run.
#include "tests/dos/exec_program.h"

using namespace exec_program;

namespace {

constexpr uint8_t kHelperFailed = 255;
// Two 64 KiB segments, the program's environment and some slack; the zoom-2 copy alone needs
// 8000 paragraphs more.
constexpr uint16_t kLeftForProgram = 0x2000 + 0x100;
constexpr uint16_t kProgramWithCopy = 0x2000 + 64000 * 2 / 16;

char ProgramName[kNameBytes];

}  // namespace

extern "C" void HelperMain() {
  uint16_t at = kTailText;
  uint16_t end = static_cast<uint16_t>(kTailText + TailByte(kTailLength));
  if (!NextWord(at, end, ProgramName)) Exit(kHelperFailed);
  KeepOnlyTheHelper();

  // Asking for 65535 paragraphs fails and says how many the largest free block has.
  uint16_t ax = 0x4800, largest = 0xFFFF;
  asm volatile("int $0x21" : "+a"(ax), "+b"(largest) : : "cc", "memory");
  if (largest <= kLeftForProgram) Exit(kHelperFailed);
  uint16_t taken = 0x4800;
  if (!Dos(taken, static_cast<uint16_t>(largest - kLeftForProgram), 0, 0)) Exit(kHelperFailed);
  // No other free block may hold the program and its zoom-2 copy either.
  ax = 0x4800;
  largest = 0xFFFF;
  asm volatile("int $0x21" : "+a"(ax), "+b"(largest) : : "cc", "memory");
  if (largest >= kProgramWithCopy) Exit(kHelperFailed);

  if (!Execute(ProgramName)) Exit(kHelperFailed);
  Exit(ChildExitCode());
}
