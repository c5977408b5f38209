// The converter's command line.
#pragma once

#include <string>

#include "picture/fit.h"

namespace convert {

struct Options {
  std::string input;
  std::string outFolder = ".";
  std::string preview;  // empty: no preview
  picture::Fit fit = picture::kDefaultFit;
  float dither = picture::kDefaultDither;
  bool force = false;
  bool help = false;
  bool version = false;
};

// False with a one-line reason on bad use.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

const char* UsageText();

}  // namespace convert
