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
  // A session of the show stepped in this process with keys at these retraces, stopped when
  // retrace limit + 1 begins: its exit code and the retraces it took.
  struct Ending {
    int exitCode;
    uint64_t retraces;
  };
  Ending Run(const std::vector<uint64_t>& keys, uint64_t limit) const;
};
