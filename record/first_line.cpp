// The first line of a child's words, the same for Linux's children and Windows'.
#include "record/first_line.h"

std::string FirstLine(const std::string& text) {
  constexpr size_t kLongest = 300;
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  size_t end = text.find_first_of("\r\n", start);
  std::string line = text.substr(start, end == std::string::npos ? end : end - start);
  if (line.size() > kLongest) line = line.substr(0, kLongest) + "...";
  return line;
}
