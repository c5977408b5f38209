// The native program's command line: the options of the emulated machine around the show,
// which itself takes none.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "picture/fit.h"
#include "show/key_checks.h"

constexpr uint64_t kMaxTurns = 10000;
constexpr uint64_t kMaxScale = 16;

struct Options {
  bool headless = false;
  std::vector<uint64_t> keyAt;  // retraces at which a keystroke arrives; 0 is before start-up
  std::string capture;
  std::string record;  // .gif, .mp4, .webm or .mkv
  std::optional<uint64_t> maxRetraces;
  int scale = 0;  // initial window size 320N x 240N; 0 lets the window choose
  bool fullscreen = false;
  // The screensaver: an X11 window of another program's to draw into (--window-id, or
  // $XSCREENSAVER_WINDOW), or the root window.
  uint64_t windowId = 0;
  bool root = false;
  // Windows' screensaver (KORVELIN.SCR /s): over every monitor, ending on any input. On Windows
  // windowId is the window of its preview (/p).
  bool saver = false;
  // Photos to convert, folders with the show's two files, or folders of photos; several are
  // shown in turn, each for `turns` turns of the stretch cycle.
  std::vector<std::string> pictures;
  uint64_t turns = kDefaultTurns;
  bool sample = false;              // the sample picture that comes with the program
  std::optional<picture::Fit> fit;  // for the photo; when not given, picture::kDefaultFit
  std::optional<float> dither;      // for the photo, 0 to 1; when not given, kDefaultDither
  bool help = false;
  bool version = false;
};

// Fills options from argv; on bad use returns false with a one-line message in error.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);
// The window that $XSCREENSAVER_WINDOW names (value, or null when it is not set), taken unless
// --window-id or --headless is given (with --root it is the daemon's stand-in for the root
// window); then the checks of the screensaver's options. False with a message on bad use.
bool TakeScreensaverWindow(const char* value, Options& options, std::string& error);
// The --help text, its limits and defaults from the constants the options are read with.
std::string UsageText();
// Every option's name, in the order of the option table.
std::vector<std::string> OptionNames();
