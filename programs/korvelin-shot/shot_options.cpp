// Parsing korvelin-shot's arguments.
#include "programs/korvelin-shot/shot_options.h"

#include "command_line/command_line.h"

namespace {

// Widths go in steps of 4 so that the 4:3 height is whole: 960 gives 720, while 322 would give
// 241.5. kMaxWidth also bounds both sides of --size.
constexpr int kMinWidth = 320, kMaxWidth = 3840;
constexpr int kMinSide = 16;

using std::to_string;
// What --width and --size take, as their messages and the usage text say it.
const std::string kWidthRange =
    "a multiple of 4 from " + to_string(kMinWidth) + " to " + to_string(kMaxWidth);
const std::string kSideRange = to_string(kMinSide) + " to " + to_string(kMaxWidth);
// kOptions takes the c_str() of this string and of kSizeProblem, so both must stay defined above
// it: within a file such objects are built from top to bottom.
const std::string kWidthProblem = "--width needs " + kWidthRange;
const std::string kSizeProblem = "--size needs WxH, each from " + kSideRange;

using command_line::ParseCount;

// "N=FILE.png"
bool ParseShot(const std::string& arg, ShotRequest& shot) {
  // The first '=' splits, so the file name may hold more of them: "3=a=b.png" is retrace 3 into
  // "a=b.png".
  size_t eq = arg.find('=');
  if (eq == std::string::npos || eq + 1 == arg.size()) return false;
  shot.png = arg.substr(eq + 1);
  return ParseCount(std::string_view(arg).substr(0, eq), shot.retrace) && shot.retrace > 0;
}

bool ParseWidth(const std::string& text, int& width, int& height) {
  uint64_t value;
  // The range is tested on the 64-bit value, before the cast: 4294967616 cast to a 32-bit int
  // would pass as 320.
  if (!ParseCount(text, value) || value < kMinWidth || value > kMaxWidth || value % 4 != 0) {
    return false;
  }
  width = static_cast<int>(value);
  // Height 0 asks for the 4:3 height of the width, and clears what an earlier ParseSize left
  // there.
  height = 0;
  return true;
}

// "WxH": a picture of any size from kMinSide to kMaxWidth on each side.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  // The npos test must come first, since x + 1 would wrap to 0 without an 'x'. A capital X is not
  // a separator, so "640X480" is refused.
  if (x == std::string::npos || !ParseCount(std::string_view(text).substr(0, x), w) ||
      !ParseCount(std::string_view(text).substr(x + 1), h) || w < kMinSide || h < kMinSide ||
      w > kMaxWidth || h > kMaxWidth) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Not constexpr: the messages are made from the limits as the program starts.
const command_line::Option<ShotOptions> kOptions[] = {
    {"--help", false, [](ShotOptions& o, const std::string&) { return o.help = true; }},
    {"--width", true,
     [](ShotOptions& o, const std::string& v) { return ParseWidth(v, o.width, o.height); },
     kWidthProblem.c_str()},
    {"--size", true,
     [](ShotOptions& o, const std::string& v) { return ParseSize(v, o.width, o.height); },
     kSizeProblem.c_str()},
};

// The capture first, then the shots.
bool TakeOperand(ShotOptions& options, const std::string& arg, std::string& error) {
  // An empty capture means "not given yet" in the next test, so an empty operand stored there
  // would make the following one the capture.
  if (arg.empty()) {
    error = "an empty argument where a capture or RETRACE=FILE.png goes";
    return false;
  }
  // The first operand is taken whatever its form: "5=a.png" on its own becomes the capture, and
  // ParseShotOptions then finds no shots.
  if (options.capture.empty()) {
    options.capture = arg;
    return true;
  }
  ShotRequest shot;
  if (!ParseShot(arg, shot)) {
    error = "'" + arg + "' is not RETRACE=FILE.png (retraces count from 1)";
    return false;
  }
  options.shots.push_back(shot);
  return true;
}

}  // namespace

bool ParseShotOptions(int argc, const char* const* argv, ShotOptions& options, std::string& error) {
  const command_line::Style style = {.doubleDashEndsOptions = true};
  if (!command_line::Parse<ShotOptions>(argc, argv, kOptions, options, error, style, TakeOperand)) {
    return false;
  }
  // This one test covers a lacking capture too, because TakeOperand fills the capture before it
  // adds a shot.
  if (!options.help && options.shots.empty()) {
    error = "give a capture and at least one RETRACE=FILE.png (see --help)";
    return false;
  }
  return true;
}

std::vector<std::string> ShotOptionNames() {
  return command_line::OptionNames<ShotOptions>(kOptions);
}

std::string ShotUsageText() {
  // The ranges are the strings used in the error messages; the 3W/4 rule and the exit codes are
  // plain text to be kept in step by hand.
  return "Usage: korvelin-shot [--width W | --size WxH] CAPTURE RETRACE=FILE.png...\n"
         "Writes retraces of a capture made by korvelin --capture as PNG pictures, at the\n"
         "4:3 shape of a VGA monitor: W x 3W/4 pixels, sharp-bilinear filtered.\n"
         "\n"
         "  --width W   picture width, " +
         kWidthRange + " (default " + to_string(kDefaultShotWidth) +
         ")\n"
         "  --size WxH  a picture of W x H pixels (" +
         kSideRange +
         " each), for icons and\n"
         "              previews: the 4:3 screen as large as fits, centred on black\n"
         "  --help      show this text\n"
         "\n"
         "Retraces count from 1, as korvelin's --key-at does. The pictures are placed together\n"
         "once all are written, or none is. Exit codes: 0 done; 2 bad use; 4 a capture could\n"
         "not be read or a picture could not be written; 130 interrupted by SIGINT, SIGTERM,\n"
         "SIGHUP or SIGQUIT (no picture was placed).\n";
}
