// Parsing the command line: a table of options, each with its handler.
#include "platform/host/options.h"

#include <charconv>
#include <cstring>

namespace {

// Turns the command line into an Options by looking each argument up in a table whose rows hold a
// name, whether a value is expected, and a handler that stores the result. ParseOptions walks argv
// from left to right, splits or fetches the value, then calls the handler. The first failure ends
// the walk with a message in error, and options keeps what earlier arguments had already set.
// Number handlers share one strict reader that accepts a text only when all of it is a decimal
// number.
bool ParseCount(const char* text, uint64_t& value) {
  const char* end = text + strlen(text);
  // from_chars skips no blanks and takes no sign for an unsigned type, so " 5", "+5" and "-5"
  // fail. "12x" stops at the x, short of end, and a number above 64 bits gives an error status.
  auto [at, status] = std::from_chars(text, end, value);
  return status == std::errc() && at == end && at != text;
}

constexpr uint64_t kMaxScale = 16;

struct OptionRule {
  const char* name;
  bool takesValue;
  // Applies the option; false when the value is bad.
  bool (*apply)(Options&, const char* value);
};

constexpr OptionRule kRules[] = {
    {"--headless", false, [](Options& o, const char*) { return o.headless = true; }},
    {"--help", false, [](Options& o, const char*) { return o.help = true; }},
    {"--version", false, [](Options& o, const char*) { return o.version = true; }},
    {"--key-at", true,
     [](Options& o, const char* v) {
       uint64_t n;
       if (!ParseCount(v, n)) return false;
       // Each --key-at adds an entry, in command-line order; nothing here sorts them or drops
       // duplicates.
       o.keyAt.push_back(n);
       return true;
     }},
    {"--capture", true,
     [](Options& o, const char* v) {
       o.capture = v;
       // An empty value, as in "--capture=", is refused, though it has been stored by then.
       return *v != 0;
     }},
    {"--record", true,
     [](Options& o, const char* v) {
       o.record = v;
       return *v != 0;
     }},
    {"--max-retraces", true,
     [](Options& o, const char* v) {
       uint64_t n;
       if (!ParseCount(v, n)) return false;
       o.maxRetraces = n;
       return true;
     }},
    {"--scale", true,
     [](Options& o, const char* v) {
       uint64_t n;
       // The range is checked on the 64-bit number, before the cast, so a huge value cannot wrap
       // into a valid int.
       if (!ParseCount(v, n) || n < 1 || n > kMaxScale) return false;
       o.scale = static_cast<int>(n);
       return true;
     }},
    {"--fullscreen", false, [](Options& o, const char*) { return o.fullscreen = true; }},
};

const OptionRule* FindRule(const std::string& name) {
  // Only the exact full name matches, so abbreviations are unknown options. The pointer returned
  // leads into the constant table and stays valid.
  for (const OptionRule& rule : kRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // The split is at the first '=', so "--capture=a=b" gives the value "a=b". An argument without
    // the leading "--" stays whole and ends up reported as unknown.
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
      // The next argument is taken as it stands, even if it starts with "--", and advancing i
      // keeps the loop from reading it again as an option.
      value = argv[++i];
    } else if (!rule->takesValue && hasValue) {
      error = "option " + arg + " takes no value";
      return false;
    }
    // Flag handlers return the true they have just assigned, so only options with a value can fail
    // here.
    if (!rule->apply(options, value.c_str())) {
      error = "bad value '" + value + "' for " + arg;
      return false;
    }
  }
  return true;
}

const char* UsageText() {
  return "Usage: korvelin [OPTION]...\n"
         "Runs the KORVELIN picture show on an emulated VGA PC. The show loads KORVELIN.PAL and\n"
         "KORVELIN.BIN from the current folder; any key ends it. Without --headless it runs in a\n"
         "window, at the VGA's 70.086 retraces a second; closing the window ends the show as a\n"
         "key does.\n"
         "\n"
         "  --headless          no window; virtual time, as fast as the machine allows\n"
         "  --scale N           window size 320N x 240N at the start (1 to 16); Alt+Enter\n"
         "                      toggles full screen\n"
         "  --fullscreen        start in full screen\n"
         "  --key-at N          a keystroke arrives as retrace N begins (0: before start-up);\n"
         "                      may be repeated\n"
         "  --capture FILE      write a raw record per retrace: 1 byte video mode, 64000 bytes\n"
         "                      of screen, 768 bytes of DAC colours\n"
         "  --record FILE       record what is shown at every retrace: FILE.gif, or a video\n"
         "                      FILE.mp4, FILE.webm or FILE.mkv made by the ffmpeg program;\n"
         "                      a headless run shows its progress on a terminal\n"
         "  --max-retraces N    stop a show that has not ended after N retraces (exit code 3)\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "A headless run needs --key-at or --max-retraces.\n"
         "\n"
         "Exit codes: 0 the show ended; 1 a data file could not be opened; 2 bad use (also two\n"
         "outputs naming one file, or an output naming a data file), no display for the window,\n"
         "or a headless show waits for a key that no --key-at gives; 3 stopped by\n"
         "--max-retraces; 4 an output file or standard output could not be written; 130 the\n"
         "window was closed a second time before the show had ended (the first close ends it\n"
         "through its closing sequence), or a headless run with --capture or --record was\n"
         "interrupted by SIGINT, SIGTERM, SIGHUP or SIGQUIT. Outputs are complete or absent:\n"
         "they are removed when a run fails or is ended early, and kept when --max-retraces\n"
         "stops it. A device, a FIFO or standard output is written to directly.\n";
}
