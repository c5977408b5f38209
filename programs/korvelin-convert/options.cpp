// Parsing the command line: a table of options, each with its handler, and one picture file.
#include "programs/korvelin-convert/options.h"

#include <iterator>

#include "command_line/command_line.h"
#include "picture/screen.h"
#include "programs/korvelin-convert/preview.h"

namespace convert {

namespace {

// Each row gives the option's name, whether a value follows it, and a handler that stores the
// value and returns whether it is acceptable. A switch such as --force returns the result of its
// assignment, which is true, so it cannot be refused.
constexpr command_line::Option<Options> kOptions[] = {
    {"--out", true,
     [](Options& o, const std::string& v) {
       o.outFolder = v;
       return !v.empty();
     }},
    {"--fit", true, [](Options& o, const std::string& v) { return picture::ParseFit(v, o.fit); }},
    {"--dither", true,
     [](Options& o, const std::string& v) { return picture::ParseDither(v, o.dither); }},
    {"--preview", true,
     [](Options& o, const std::string& v) {
       // An empty preview name stands for "no preview" in Options, so accepting one here would
       // quietly drop the preview the user asked for.
       o.preview = v;
       return !v.empty();
     }},
    {"--force", false, [](Options& o, const std::string&) { return o.force = true; }},
    {"--help", false, [](Options& o, const std::string&) { return o.help = true; }},
    {"--version", false, [](Options& o, const std::string&) { return o.version = true; }},
};

// What each fit does, in the order of picture::Fit.
constexpr const char* kFitMeanings[] = {
    "fill it, cropping the centre",
    "show all of the picture, bars of colour 0 around",
    "the whole picture onto the whole screen",
};
// FitLines reads both arrays with one index, so a fit added without a meaning must not compile.
// Only the lengths are compared: the order has to be kept by hand.
static_assert(std::size(kFitMeanings) == std::size(picture::kFitNames));

// The fits, one a line under --fit.
std::string FitLines() {
  std::string lines;
  for (size_t i = 0; i < std::size(picture::kFitNames); ++i) {
    // The meanings in one column, nine characters after the names.
    std::string name = picture::kFitNames[i];
    // A name of four letters gets five spaces. One of nine or more gets a single space, because
    // the unsigned subtraction would otherwise give 0 or wrap to a huge count.
    const size_t gap = name.size() < 9 ? 9 - name.size() : 1;
    lines += "                        " + name + std::string(gap, ' ') + kFitMeanings[i] + "\n";
  }
  return lines;
}

// Handed to command_line::Parse to receive the picture's name. A non-empty options.input marks
// that one was already taken, so a second name is refused with both in the message.
bool TakeInput(Options& options, const std::string& arg, std::string& error) {
  if (!options.input.empty()) {
    error = "one picture at a time: both " + options.input + " and " + arg + " given";
    return false;
  }
  options.input = arg;
  // An empty name would look the same as no picture given, both to the test above and to
  // ParseOptions.
  if (options.input.empty()) {
    error = "the picture's name is empty";
    return false;
  }
  return true;
}

}  // namespace

// Expects options to hold its defaults, since only what the command line names is changed. After
// false, options may be partly filled in.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  const command_line::Style style = {.badValueHint = " (see --help)",
                                     .doubleDashEndsOptions = true};
  if (!command_line::Parse<Options>(argc, argv, kOptions, options, error, style, TakeInput)) {
    return false;
  }
  // Checked only after the whole line is parsed, because --help and --version are complete without
  // a picture wherever they stand.
  if (options.input.empty() && !options.help && !options.version) {
    error = "no picture given (see --help)";
    return false;
  }
  return true;
}

std::vector<std::string> OptionNames() {
  return command_line::OptionNames<Options>(kOptions);
}

// Sizes and defaults come from the constants, so they follow a change there; the option list and
// the exit codes are plain text and must be edited along with kOptions and the code that returns
// them.
std::string UsageText() {
  using std::to_string;
  return "Usage: korvelin-convert [OPTION]... PICTURE\n"
         "Converts a PNG, JPEG, GIF or WebP picture into KORVELIN.BIN (" +
         to_string(picture::kScreenWidth) + "x" + to_string(picture::kScreenHeight) +
         " colour\n"
         "indices) and KORVELIN.PAL (" +
         to_string(picture::kPaletteColours) +
         " colours of 6 bits), the files the KORVELIN show\n"
         "loads. Colour 0 is black.\n"
         "\n"
         "  --out DIR           write the two files into DIR (default: the current folder)\n"
         "  --fit MODE          how the picture fills the 4:3 screen (default " +
         picture::kFitNames[static_cast<int>(picture::kDefaultFit)] + "):\n" + FitLines() +
         "  --dither LEVEL      dithering from 0 (none) to 1 (full); " +
         command_line::DecimalText(picture::kDefaultDither) +
         " by default\n"
         "  --preview FILE      also write a PNG of how the screen will look (" +
         to_string(kPreviewWidth) + "x" + to_string(kPreviewHeight) +
         ")\n"
         "  --force             replace files that already exist\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Exit codes: 0 done; 1 the picture cannot be read, an output already exists (without\n"
         "--force) or cannot be written (nothing is written then: the two files are replaced\n"
         "both or neither), or this text cannot be written; 2 bad use; 130 interrupted by\n"
         "SIGINT, SIGTERM, SIGHUP or SIGQUIT before the files were placed (none was).\n";
}

}  // namespace convert
