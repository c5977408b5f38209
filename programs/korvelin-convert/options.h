// The converter's command line.
#pragma once

#include <string>
#include <vector>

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

// The --help text, its defaults from the constants the options start from.
std::string UsageText();
// Every option's name, in the order of the option table.
std::vector<std::string> OptionNames();

}  // namespace convert
