// The converter's command line.
#pragma once

#include <string>

#include "tools/convert/fit.h"

namespace convert {

struct Options {
  std::string input;
  std::string outFolder = ".";
  std::string preview;  // empty: no preview
  Fit fit = Fit::kCover;
  float dither = 1.0f;
  bool force = false;
  bool help = false;
  bool version = false;
};

// False with a one-line reason on bad use.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* UsageText();

// The values of --fit (cover, contain, stretch) and of --dither (0 to 1); false when bad.
bool ParseFit(const std::string& text, Fit& fit);
bool ParseDither(const std::string& text, float& level);

}  // namespace convert
