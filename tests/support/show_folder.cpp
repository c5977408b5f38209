// Show folders for end-to-end tests.
#include "tests/support/show_folder.h"

#include "tests/support/run_program.h"

ShowFolder::ShowFolder(uint32_t seed) : picture(RandomBytes(64000, seed)) {
  folder.Write("KORVELIN.PAL", RandomBytes(768, seed + 1, 63));
  folder.Write("KORVELIN.BIN", picture);
}

int ShowFolder::RunWithLimit(const std::vector<uint64_t>& keys, uint64_t limit) const {
  std::vector<std::string> args = {"--headless", "--max-retraces", std::to_string(limit)};
  for (uint64_t key : keys) args.insert(args.end(), {"--key-at", std::to_string(key)});
  return RunKorvelin(folder.Path(), args).exitCode;
}
