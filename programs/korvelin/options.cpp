// Parsing the command line: a table of options, each with its handler.
#include "programs/korvelin/options.h"

#include <charconv>
#include <iterator>

#include "command_line/command_line.h"
#include "picture/screen.h"

namespace {

using command_line::ParseCount;

// An X11 window id, in decimal or in hexadecimal after 0x, as a screensaver daemon writes it.
bool ParseWindowId(const std::string& text, uint64_t& id) {
  // "0x" alone is too short to count as hexadecimal; read as decimal it stops at the 'x' and is
  // refused. The prefix is skipped below because from_chars does not take it.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* start = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  auto [at, status] = std::from_chars(start, end, id, hex ? 16 : 10);
  // from_chars stops at the first character that is no digit, so at == end refuses "12ab". Zero is
  // refused because windowId 0 means no window, and X11 ids fit in 32 bits. A refused text can
  // still have changed id (12 here), so a caller must give up on false, as both callers do.
  return status == std::errc() && at == end && start != end && id != 0 && id <= UINT32_MAX;
}

// Each handler stores its value and returns whether it was accepted; the flags assign and return
// true in one expression. The trailing true stands on --key-at and --picture, the two options
// whose values are collected in a vector and may be repeated.
constexpr command_line::Option<Options> kOptions[] = {
    {"--headless", false, [](Options& o, const std::string&) { return o.headless = true; }},
    {"--help", false, [](Options& o, const std::string&) { return o.help = true; }},
    {"--version", false, [](Options& o, const std::string&) { return o.version = true; }},
    {"--key-at", true,
     [](Options& o, const std::string& v) {
       uint64_t n;
       if (!ParseCount(v, n)) return false;
       // Keystrokes are kept in the order given, neither sorted nor freed of duplicates. Zero
       // needs no refusal here, as it means before start-up.
       o.keyAt.push_back(n);
       return true;
     },
     nullptr, true},
    {"--capture", true,
     [](Options& o, const std::string& v) {
       o.capture = v;
       // An empty name is refused because an empty capture means that none was asked for:
       // OpenFrameSinks would skip it without a word.
       return !v.empty();
     }},
    {"--record", true,
     [](Options& o, const std::string& v) {
       // The ending of the name is not looked at here; OpenFrameSinks checks it with
       // IsRecordingName before it opens the recorder.
       o.record = v;
       return !v.empty();
     }},
    {"--max-retraces", true,
     [](Options& o, const std::string& v) {
       uint64_t n;
       if (!ParseCount(v, n)) return false;
       // The field is optional, so a limit of 0 is accepted and stays distinct from no limit at
       // all.
       o.maxRetraces = n;
       return true;
     }},
    {"--scale", true,
     [](Options& o, const std::string& v) {
       uint64_t n;
       // Zero is refused because scale 0 stands for "not given" and lets the window choose. The
       // upper bound also makes the cast to int below lossless; at 16 the window is 5120 x 3840.
       if (!ParseCount(v, n) || n < 1 || n > kMaxScale) return false;
       o.scale = static_cast<int>(n);
       return true;
     }},
    {"--fullscreen", false, [](Options& o, const std::string&) { return o.fullscreen = true; }},
    {"--window-id", true,
     [](Options& o, const std::string& v) { return ParseWindowId(v, o.windowId); }},
    {"--root", false, [](Options& o, const std::string&) { return o.root = true; }},
    {"--picture", true,
     [](Options& o, const std::string& v) {
       // Photos and folders are stored alike, in the order given; which of them is a folder is
       // found out later, when ListPictures looks at the disk.
       o.pictures.push_back(v);
       return !v.empty();
     },
     nullptr, true},
    {"--turns", true,
     [](Options& o, const std::string& v) {
       uint64_t n;
       // At least one turn is needed, since each picture in turn is shown for this many turns of
       // the stretch cycle before the next.
       if (!ParseCount(v, n) || n < 1 || n > kMaxTurns) return false;
       o.turns = n;
       return true;
     }},
    {"--sample", false, [](Options& o, const std::string&) { return o.sample = true; }},
    {"--fit", true,
     [](Options& o, const std::string& v) {
       // Parsing into a local leaves o.fit unset when the name is refused, and unset means the
       // default fit.
       picture::Fit fit;
       if (!picture::ParseFit(v, fit)) return false;
       o.fit = fit;
       return true;
     }},
    {"--dither", true,
     [](Options& o, const std::string& v) {
       float level;
       if (!picture::ParseDither(v, level)) return false;
       // A level of 0 is a real choice, no dither, and differs from an unset field, which means
       // the default level.
       o.dither = level;
       return true;
     }},
};

// The fits as --fit takes them: "cover (default), contain or stretch".
std::string FitList() {
  std::string list;
  const size_t count = std::size(picture::kFitNames);
  for (size_t i = 0; i < count; ++i) {
    // The last name is joined with " or " and those between with a comma: of three names, i = 1
    // gets ", " and i = 2 gets " or ".
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += picture::kFitNames[i];
    // The index is cast to a Fit, so kFitNames must list the names in the order of the enum's
    // values, or the wrong one is marked as the default.
    if (static_cast<picture::Fit>(i) == picture::kDefaultFit) list += " (default)";
  }
  return list;
}

// A name on its own is most likely a picture meant for --picture.
bool RefuseOperand(Options&, const std::string& arg, std::string& error) {
  // The options are left untouched: the program takes no operands, and the message repeats the
  // argument so that the user can copy the suggested form.
  error = "'" + arg + "' is not an option; to show a photo or a folder, use --picture " + arg;
  return false;
}

}  // namespace

// Each option is judged on its own here. Conflicts between options are left to later steps in
// ProgramMain, such as TakeScreensaverWindow, which needs the options already filled.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  return command_line::Parse<Options>(argc, argv, kOptions, options, error, {}, RefuseOperand);
}

// ProgramMain must call this before it copies windowId and root into the front end's settings,
// because both can change here.
bool TakeScreensaverWindow(const char* value, Options& options, std::string& error) {
  // This comes before the daemon's value is used, so it concerns just the two options as typed.
  // Afterwards --root together with the variable is no conflict, as the variable then replaces the
  // root window.
  if (options.root && options.windowId != 0) {
    error = "--root and --window-id: one window to draw into";
    return false;
  }
  // The daemon's window stands in for the root window, as its virtual root.
  bool daemon = value != nullptr && value[0] != '\0' && options.windowId == 0 && !options.headless;
  // With --window-id or --headless the variable is not even parsed, so a malformed value left in
  // the environment cannot stop such a run.
  if (daemon) {
    if (!ParseWindowId(value, options.windowId)) {
      error = std::string("XSCREENSAVER_WINDOW is not a window id: '") + value + "'";
      return false;
    }
    // One target must remain: --root with a value of 0x1c00007 ends as windowId 29360135 and root
    // false.
    options.root = false;
  }
  // An ordinary run, with no window of another program, ends here and skips the screensaver's
  // restrictions.
  if (!options.root && options.windowId == 0) return true;
  // Headless can be set here just when --root or --window-id was typed, since the variable is
  // ignored in a headless run. Scale 0 means that --scale was not given.
  if (options.headless || options.fullscreen || options.scale != 0) {
    error = "--headless, --scale and --fullscreen are not for a window of another program's";
  } else if (!options.capture.empty() || !options.record.empty()) {
    // A screensaver runs until it is stopped, and a stopped run keeps no output.
    error = "--capture and --record are not for a screensaver";
  } else {
    return true;
  }
  // Both branches that lead here have set error.
  return false;
}

std::vector<std::string> OptionNames() {
  // The names come from the table that ParseOptions reads, so a new entry appears here without
  // further work.
  return command_line::OptionNames<Options>(kOptions);
}

std::string UsageText() {
  using std::to_string;
  // Limits, defaults and record sizes are spliced in from their constants, and the fits from
  // FitList, so they follow a change by themselves. The option names, their descriptions and the
  // exit codes are plain text: a new entry in kOptions needs its own lines here. A value is joined
  // with + between literals, while neighbouring literals merge without one.
  return "Usage: korvelin [OPTION]...\n"
         "Runs the KORVELIN picture show on an emulated VGA PC. The show loads KORVELIN.PAL and\n"
         "KORVELIN.BIN from the current folder, or the picture chosen below; any key ends it.\n"
         "Without --headless it runs in a window, at the VGA's 70.086 retraces a second;\n"
         "closing the window ends the show as a key does.\n"
         "\n"
         "  --picture PHOTO     show a PNG, JPEG, GIF or WebP picture, converted as\n"
         "                      korvelin-convert does (exit code 1 if it cannot be read);\n"
         "                      may be repeated: the pictures are then shown in turn\n"
         "  --fit MODE          with a photo: " +
         FitList() +
         "\n"
         "  --dither LEVEL      with a photo: dither 0 (none) to 1 (full), default " +
         command_line::DecimalText(picture::kDefaultDither) +
         "\n"
         "  --picture FOLDER    show the KORVELIN.PAL and KORVELIN.BIN in FOLDER (their names\n"
         "                      in any case), or, without them, the photos in FOLDER in the\n"
         "                      order of their names, listed again at each pass\n"
         "  --turns N           with several pictures (--picture given more than once, or a\n"
         "                      folder of photos): each one in turn, its opening and N turns\n"
         "                      of the stretch cycle (1 to " +
         to_string(kMaxTurns) + ", default " + to_string(kDefaultTurns) +
         "), then a fade to\n"
         "                      black and the next; after the last, the first again. One that\n"
         "                      cannot be read is named with the reason, skipped this turn\n"
         "                      and tried again at its next\n"
         "  --sample            show the sample picture that comes with the program\n"
         "  --headless          no window; virtual time, as fast as the machine allows\n"
         "  --scale N           window size 320N x 240N at the start (1 to " +
         to_string(kMaxScale) +
         "); Alt+Enter\n"
         "                      toggles full screen\n"
         "  --fullscreen        start in full screen\n"
         "  --window-id ID      as a screensaver: draw into the X11 window ID (decimal or 0x\n"
         "                      hexadecimal) at its size; keys and the pointer are left to\n"
         "                      its owner, and SIGTERM, SIGINT, SIGHUP or SIGQUIT ends it at\n"
         "                      any moment (a conversion too) with exit code 0 and no\n"
         "                      message; $XSCREENSAVER_WINDOW does the same\n"
         "  --root              the same in the root window, or in $XSCREENSAVER_WINDOW\n"
         "                      when it is set; without --picture and without the show's\n"
         "                      files here, or while none of its pictures can be read, both\n"
         "                      show the sample picture\n"
         "  --key-at N          a keystroke arrives as retrace N begins (0: before start-up);\n"
         "                      may be repeated\n"
         "  --capture FILE      write a raw record per retrace: 1 byte video mode, " +
         to_string(picture::kScreenBytes) +
         " bytes\n"
         "                      of screen, " +
         to_string(picture::kPaletteBytes) +
         " bytes of DAC colours\n"
         "  --record FILE       record what is shown at every retrace: FILE.gif, FILE.webp\n"
         "                      (lossless, at the show's full speed), or a video FILE.mp4,\n"
         "                      FILE.webm or FILE.mkv made by the ffmpeg program; a headless\n"
         "                      run shows its progress on a terminal\n"
         "  --max-retraces N    stop a show that has not ended after N retraces (exit code 3)\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "A headless run needs --key-at or --max-retraces.\n"
         "\n"
         "Exit codes: 0 the show ended (a screensaver's also on a stop signal); 1 a data file\n"
         "could not be opened, or the photo (of several, none) or the sample picture could not\n"
         "be read (then the show does not start); 2 bad use (also two outputs naming one file,\n"
         "or an output naming a data file or a photo), no display for the window, no window for\n"
         "a screensaver, or a headless show waits for a key that no --key-at gives; 3 stopped by\n"
         "--max-retraces; 4 an output file or standard output could not be written; 130 the\n"
         "window was closed a second time before the show had ended (the first close ends it\n"
         "through its closing sequence), or a headless run was interrupted by SIGINT, SIGTERM,\n"
         "SIGHUP or SIGQUIT; then no file was replaced. The outputs of a run are placed\n"
         "together once all of them and standard output are written, or none is: old files stay\n"
         "as they were. A run stopped by --max-retraces keeps them. A device, a FIFO or\n"
         "standard output is written to as the show goes; with an output on standard output,\n"
         "the show's own text goes to standard error; an MP4 there is fragmented MP4.\n";
}
