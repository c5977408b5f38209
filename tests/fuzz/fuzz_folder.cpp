// libFuzzer ends a run with exit(), so an atexit handler sees every ordinary end; only a crash,
// whose input is kept anyway, leaves the folder behind.
#include "tests/fuzz/fuzz_folder.h"

#include <stdlib.h>

#include <filesystem>

namespace {

std::string& Made() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  if (!Made().empty()) std::filesystem::remove_all(Made(), ignored);
}

}  // namespace

const std::string& FuzzFolder(const char* kind) {
  if (Made().empty()) {
    const char* temporary = getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary ? temporary : "/tmp") +
                          "/korvelin-fuzz-" + kind + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    Made() = pattern;
    atexit(RemoveFolder);
  }
  return Made();
}
