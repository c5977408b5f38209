// Writes the page's facts: an ES module of the sizes, names, states, fits, keys, photo types,
// rates, the show's pace and exit codes that the C++ keeps, so that the page's JavaScript (and
// its tests) states none of them again and asks the module for none. Built for Node.js and run
// by the page's build:
//   node korvelin-web-facts.js OUTPUT
#include <stdio.h>

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "command_line/exit_codes.h"
#include "display/software_renderers.h"
#include "frame/capture_record.h"
#include "frontends/web/recording_state.h"
#include "machine/vga.h"
#include "picture/fit.h"
#include "picture/photo_limits.h"
#include "picture/screen.h"
#include "record/video_recorder.h"
#include "session/pc_keys.h"
#include "session/show_session.h"
#include "show/data_files.h"
#include "show/show_timings.h"

namespace {

// A JavaScript string of ASCII text.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

template <typename Names>
std::string List(const Names& names) {
  std::string list = "[";
  for (std::string_view name : names) list += (list.size() > 1 ? ", " : "") + Quoted(name);
  return list + "]";
}

// The key table's browser codes (KeyboardEvent.code) by the index the module takes; '' for a
// key that browsers do not name.
std::string KeyCodes() {
  std::string codes = "[";
  for (const PcKey& key : kPcKeys)
    codes += (codes.size() > 1 ? ", " : "") + Quoted(key.browserCode);
  return codes + "]";
}

std::string Fits() {
  std::string fits = "[";
  for (size_t i = 0; i < std::size(picture::kFitNames); ++i) {
    fits += std::string(i ? ", " : "") + "{ name: " + Quoted(picture::kFitNames[i]) +
            ", label: " + Quoted(picture::kFitLabels[i]) + " }";
  }
  return fits + "]";
}

std::string PhotoTypes() {
  std::string types = "[";
  for (const photo_limits::PhotoType& type : photo_limits::kPhotoTypes) {
    std::string endings;
    for (const char* ending : type.endings) {
      if (ending != nullptr) endings += (endings.empty() ? "" : ", ") + Quoted(ending);
    }
    types += std::string(types.size() > 1 ? ", " : "") + "{ type: " + Quoted(type.mediaType) +
             ", endings: [" + endings + "] }";
  }
  return types + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: korvelin-web-facts OUTPUT\n");
    return kExitBadUse;
  }
  std::string facts =
      "// The page's facts, written by the build from the C++ (frontends/web/facts_module.cpp).\n";
  auto add = [&facts](const char* name, const std::string& value) {
    facts += std::string("export const ") + name + " = " + value + ";\n";
  };
  using std::to_string;
  add("kScreenWidth", to_string(kScreenWidth));
  add("kScreenHeight", to_string(kScreenHeight));
  add("kPaletteColours", to_string(picture::kPaletteColours));
  add("kPaletteBytes", to_string(picture::kPaletteBytes));
  add("kPictureBytes", to_string(picture::kScreenBytes));
  add("kRecordBytes", to_string(kCaptureRecordBytes));
  add("kPairNames", List(std::array{kPaletteFile, kPictureFile}));
  add("kStateNames", List(kSessionStateNames));
  add("kRecordingStateNames", List(kRecordingStateNames));
  add("kFits", Fits());
  add("kPhotoTypes", PhotoTypes());
  add("kPhotoSignatureBytes", to_string(photo_limits::kSignatureBytes));
  add("kKeyCodes", KeyCodes());
  add("kKeyMeaningNames", List(kKeyMeaningNames));
  add("kRetracesPerKilosecond", to_string(kRetracesPerKilosecond));
  add("kVideoWidth", to_string(kVideoWidth));
  add("kVideoHeight", to_string(kVideoHeight));
  add("kExitBadUse", to_string(kExitBadUse));
  // A recording without keys= or stop= takes a key as the stretch cycle's first turn ends: the
  // opening, one turn and the next expansion, after which the key is seen, and the fade-out.
  add("kDefaultRecordingKey", to_string(kFirstTurnEnd));
  add("kFirstKeyCheck", to_string(kFirstKeyCheck));
  add("kLongestKeyToEnd", to_string(kLongestKeyToEnd));
  add("kSoftwareRenderers", List(kSoftwareRenderers));
  FILE* file = fopen(argv[1], "wb");
  bool written = file != nullptr && fputs(facts.c_str(), file) >= 0;
  if (file != nullptr && fclose(file) != 0) written = false;
  if (!written) {
    fprintf(stderr, "korvelin-web-facts: cannot write %s\n", argv[1]);
    remove(argv[1]);
    return kExitOutputFailed;
  }
  return kExitDone;
}
