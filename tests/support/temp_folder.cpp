// Temporary folders and test data.
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TempFolder::TempFolder() {
  // mkdtemp replaces the X's in place, so pattern then holds the name of the folder made.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvelin-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  outer_ = pattern;
  // The working folder lies one level down, so that files named after it, such as folder.stdout,
  // land in outer_ and are removed with it.
  path_ = outer_ + "/folder";
  std::filesystem::create_directory(path_);
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(outer_, ignored);
}

void TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TempFolder::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed, uint8_t limit) {
  std::mt19937 random(seed);
  // Both ends are included: limit 63 gives 0 to 63. The type is int because the standard does not
  // allow uint8_t here.
  std::uniform_int_distribution<int> byte(0, limit);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
  return bytes;
}
