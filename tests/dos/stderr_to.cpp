// STDERRTO.COM FILE PROGRAM: runs PROGRAM (with an empty command line) with its standard error,
// handle 2, going to a new FILE, and ends with PROGRAM's exit code; standard output stays where
// it was. DOS's shell has no redirection of handle 2, so this is how a test sees it. Exit code
// 255 when the helper itself failed: a bad command line, or FILE or PROGRAM could not be used.
#include "tests/dos/exec_program.h"

using namespace exec_program;

namespace {

constexpr uint8_t kHelperFailed = 255;

char FileName[kNameBytes];
char ProgramName[kNameBytes];

}  // namespace

extern "C" void HelperMain() {
  uint16_t at = kTailText;
  uint16_t end = static_cast<uint16_t>(kTailText + TailByte(kTailLength));
  if (!NextWord(at, end, FileName) || !NextWord(at, end, ProgramName)) Exit(kHelperFailed);
  KeepOnlyTheHelper();  // room for the program to load

  uint16_t file = 0x3C00;  // create, no attributes
  if (!Dos(file, 0, 0, NearOffset(FileName))) Exit(kHelperFailed);
  uint16_t result = 0x4600;  // handle 2 becomes the file
  if (!Dos(result, file, 2, 0)) Exit(kHelperFailed);
  result = 0x3E00;
  Dos(result, file, 0, 0);

  if (!Execute(ProgramName)) Exit(kHelperFailed);
  Exit(ChildExitCode());
}
