// Parsing the command line: a table of options, each with its handler, and one picture file.
#include "tools/convert/options.h"

#include <math.h>

#include <charconv>
#include <cstring>

namespace convert {

namespace {

// Turns the arguments into Options in one pass from left to right. ParseOptions sorts each
// argument into picture name or option, looks options up in kRules through FindRule, and lets the
// rule's handler check and store the value. Handlers write straight into the caller's Options, so
// after a failure these may be partly filled and should not be used. A repeated option overwrites
// the earlier one, while a second picture is an error.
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
  // The whole text must be used up, so "0.5x" fails. from_chars also reads "nan", which fails both
  // range comparisons.
  return status == std::errc() && at == end && !text.empty() && level >= 0 && level <= 1;
}

struct OptionRule {
  const char* name;
  bool takesValue;
  // Applies the option; false when the value is bad.
  bool (*apply)(Options&, const std::string& value);
};

// The handlers capture nothing, which lets them convert to plain function pointers. Those of the
// switches return the value just assigned, true, and so cannot fail.
constexpr OptionRule kRules[] = {
    {"--out", true,
     [](Options& o, const std::string& v) {
       o.outFolder = v;
       return !v.empty();
     }},
    {"--fit", true, [](Options& o, const std::string& v) { return ParseFit(v, o.fit); }},
    {"--dither", true, [](Options& o, const std::string& v) { return ParseDither(v, o.dither); }},
    {"--preview", true,
     [](Options& o, const std::string& v) {
       o.preview = v;
       return !v.empty();
     }},
    {"--force", false, [](Options& o, const std::string&) { return o.force = true; }},
    {"--help", false, [](Options& o, const std::string&) { return o.help = true; }},
    {"--version", false, [](Options& o, const std::string&) { return o.version = true; }},
};

const OptionRule* FindRule(const std::string& name) {
  for (const OptionRule& rule : kRules) {
    // Names must match in full; a shortened one such as "--prev" is unknown.
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

bool TakeInput(const char* arg, Options& options, std::string& error) {
  // An empty input means no picture was given yet, which is why an empty name is refused below.
  if (!options.input.empty()) {
    error = "one picture at a time: both " + options.input + " and " + arg + " given";
    return false;
  }
  options.input = arg;
  if (options.input.empty()) {
    error = "the picture's name is empty";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" counts as a picture name, and so does whatever follows "--", even with a leading
    // dash.
    if (onlyFiles || arg.rfind("-", 0) != 0 || arg == "-") {
      if (!TakeInput(argv[i], options, error)) return false;
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Splits at the first "=", so "--out=a=b" gives the value "a=b". An argument with a single
    // dash is not split.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    const OptionRule* rule = FindRule(arg);
    if (rule == nullptr) {
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    }
    if (rule->takesValue && !hasValue) {
      if (i + 1 == argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      // The next argument is taken as it stands, even if it looks like an option: "--out --force"
      // names a folder "--force".
      value = argv[++i];
    } else if (!rule->takesValue && hasValue) {
      error = "option " + arg + " takes no value";
      return false;
    }
    if (!rule->apply(options, value)) {
      error = "bad value '" + value + "' for " + arg + " (see --help)";
      return false;
    }
  }
  // Help and version work without a picture, but a bad argument anywhere on the line has already
  // failed above.
  if (options.input.empty() && !options.help && !options.version) {
    error = "no picture given (see --help)";
    return false;
  }
  return true;
}

// The defaults named in the text repeat the initial values in Options, so a change to one needs a
// change to the other.
const char* UsageText() {
  return "Usage: korvelin-convert [OPTION]... PICTURE\n"
         "Converts a PNG, JPEG, GIF or WebP picture into KORVELIN.BIN (320x200 colour\n"
         "indices) and KORVELIN.PAL (256 colours of 6 bits), the files the KORVELIN show\n"
         "loads. Colour 0 is black.\n"
         "\n"
         "  --out DIR           write the two files into DIR (default: the current folder)\n"
         "  --fit MODE          how the picture fills the 4:3 screen:\n"
         "                        cover    fill it, cropping the centre (default)\n"
         "                        contain  show all of the picture, bars of colour 0 around\n"
         "                        stretch  the whole picture onto the whole screen\n"
         "  --dither LEVEL      dithering from 0 (none) to 1 (full, the default)\n"
         "  --preview FILE      also write a PNG of how the screen will look (640x480)\n"
         "  --force             replace files that already exist\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Exit codes: 0 done; 1 the picture cannot be read or an output cannot be written\n"
         "(nothing is written then: the two files are replaced both or neither), or this text\n"
         "cannot be written; 2 bad use.\n";
}

}  // namespace convert
