// Any contents and sizes of the two data files, or either missing: the show loads them and runs
// its first few hundred retraces without a memory fault.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "machine/pc.h"
#include "palette/palette.h"
#include "show/show.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const std::string& Folder() {
  return FuzzFolder("data");
}

void WriteOrRemove(const std::string& name, bool present, const uint8_t* data, size_t size) {
  std::string path = Folder() + "/" + name;
  unlink(path.c_str());
  if (!present) return;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
}

}  // namespace

// Byte 0: bit 0 palette present, bit 1 picture present. Bytes 1-2: palette size. The rest: the
// palette's bytes, then the picture's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t rest = size - 3;
  size_t paletteSize = static_cast<size_t>(data[1] | data[2] << 8);
  if (paletteSize > rest) paletteSize = rest;
  WriteOrRemove("KORVELIN.PAL", data[0] & 1, data + 3, paletteSize);
  WriteOrRemove("KORVELIN.BIN", data[0] & 2, data + 3 + paletteSize, rest - paletteSize);

  // The show's static state as at a program's start.
  memset(WorkingPalette, 0, sizeof WorkingPalette);
  OpenFailure = nullptr;
  Pc pc(RunShow, Folder());
  pc.SetConsole([](ConsoleStream, std::string_view) {});
  pc.keyboard().Push(0x3920);
  for (int events = 0; events < 600; ++events) {
    if (pc.Step() == PcEvent::kExit) break;
  }
  return 0;
}
