// Show folders for end-to-end tests.
#include "tests/support/show_folder.h"

#include "machine/pc.h"
#include "session/show_session.h"
#include "show/show.h"
#include "tests/support/run_program.h"

ShowFolder::ShowFolder(uint32_t seed) : picture(RandomBytes(64000, seed)) {
  // 256 colours of three bytes, each 0 to 63, the range of a VGA DAC component.
  folder.Write("KORVELIN.PAL", RandomBytes(768, seed + 1, 63));
  folder.Write("KORVELIN.BIN", picture);
}

ShowFolder::Ending ShowFolder::Run(const std::vector<uint64_t>& keys, uint64_t limit) const {
  Pc pc(RunShow, folder.Path());
  pc.SetConsole([](ConsoleStream, std::string_view) {});
  ShowSession session(pc, {keys, limit}, {});
  // No run reaches this target, so the loop is left only at the program's own exit or at the
  // limit.
  while (session.RunUntil(UINT64_MAX) != SessionEvent::kEnded) {
  }
  return {session.ExitCode(), pc.Retraces()};
}
