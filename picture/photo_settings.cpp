// --fit and --dither from the command line's text.
#include <charconv>

#include "picture/fit.h"

namespace picture {

bool ParseFit(const std::string& text, Fit& fit) {
  struct Name {
    const char* text;
    Fit fit;
  };
  constexpr Name kNames[] = {
      {"cover", Fit::kCover}, {"contain", Fit::kContain}, {"stretch", Fit::kStretch}};
  for (const Name& name : kNames) {
    if (text == name.text) {
      fit = name.fit;
      return true;
    }
  }
  return false;
}

bool ParseDither(const std::string& text, float& level) {
  const char* end = text.data() + text.size();
  auto [at, status] = std::from_chars(text.data(), end, level);
  return status == std::errc() && at == end && !text.empty() && level >= 0 && level <= 1;
}

}  // namespace picture
