// A folder holding a random picture and palette for end-to-end runs of the show.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct ShowFolder {
  TempFolder folder;
  std::vector<uint8_t> picture;
  explicit ShowFolder(uint32_t seed);
  // The exit code of a headless run with keys at these retraces that may take at most `limit`.
  int RunWithLimit(const std::vector<uint64_t>& keys, uint64_t limit) const;
};
