// The screensaver's settings on Windows, kept under HKEY_CURRENT_USER\Software\Korvelin: Folder
// (empty for the sample), Turns, Fit and Dither.
#pragma once

#include <stdint.h>

#include <string>

#include "picture/fit.h"
#include "show/key_checks.h"

struct SaverSettings {
  std::string folder;  // UTF-8; empty: the sample picture
  uint64_t turns = kDefaultTurns;
  picture::Fit fit = picture::kDefaultFit;
  float dither = picture::kDefaultDither;
};

// What is kept; the defaults for what is not, or what is out of range.
SaverSettings LoadSaverSettings();
bool SaveSaverSettings(const SaverSettings& settings);
// The dialog that edits them (Win32); true when they were saved.
bool RunSaverDialog(uint64_t owner, SaverSettings& settings);
