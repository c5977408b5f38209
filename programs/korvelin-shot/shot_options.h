// The command line of korvelin-shot: a capture, the picture's size, and which retraces go to
// which PNG files.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

constexpr int kDefaultShotWidth = 960;

struct ShotRequest {
  uint64_t retrace;  // from 1
  std::string png;
};

struct ShotOptions {
  std::string capture;
  int width = kDefaultShotWidth;
  // With --size: the whole picture, the screen fitted inside at 4:3 on black; 0 without.
  int height = 0;
  std::vector<ShotRequest> shots;
  bool help = false;
};

// Fills options from argv; on bad use returns false with a one-line message in error.
bool ParseShotOptions(int argc, const char* const* argv, ShotOptions& options, std::string& error);
// The --help text, its limits and default from the constants the options are read with.
std::string ShotUsageText();
// Every option's name, in the order of the option table.
std::vector<std::string> ShotOptionNames();
