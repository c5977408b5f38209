// --fit and --dither from the command line's text.
#include <charconv>
#include <iterator>

#include "picture/fit.h"

namespace picture {

// Turns option text into settings, accepting exact names and whole numbers' text only; a name's
// index in kFitNames becomes the enum value, so their orders must agree.
bool ParseFit(const std::string& text, Fit& fit) {
  for (size_t i = 0; i < std::size(kFitNames); ++i) {
    if (text == kFitNames[i]) {
      fit = static_cast<Fit>(i);
      return true;
    }
  }
  return false;
}

bool ParseDither(const std::string& text, float& level) {
  const char* end = text.data() + text.size();
  auto [at, status] = std::from_chars(text.data(), end, level);
  // Trailing text such as "0.5x" leaves at short of end.
  return status == std::errc() && at == end && !text.empty() && level >= 0 && level <= 1;
}

}  // namespace picture
