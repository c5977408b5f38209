// Hidden names: ".STEM.RANDOM.korvelin-KIND", with RANDOM eight of [a-z0-9].
#include "output/hidden_names.h"

#include <stdint.h>
#include <string.h>

#include <random>

namespace output {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLength = 8;
// The longest name a folder holds, in bytes on Linux (NAME_MAX), in UTF-16 units on Windows.
constexpr size_t kNameMax = 255;

struct KindName {
  HiddenKind kind;
  const char* end;
};
constexpr KindName kEnds[] = {{HiddenKind::kPart, ".korvelin-part"},
                              {HiddenKind::kKept, ".korvelin-kept"},
                              {HiddenKind::kJournal, ".korvelin-journal"},
                              {HiddenKind::kDone, ".korvelin-done"}};
// The longest end, so that a stem fits whichever kind it is given.
constexpr size_t kLongestEnd = sizeof ".korvelin-journal" - 1;

const char* EndOf(HiddenKind kind) {
  for (const KindName& entry : kEnds) {
    if (entry.kind == kind) return entry.end;
  }
  return "";
}

bool EndsWith(const std::string& name, const char* end) {
  size_t length = strlen(end);
  return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
}

bool IsRandom(const std::string& text) {
  if (text.size() != kRandomLength) return false;
  for (char c : text) {
    if (strchr(kLetters, c) == nullptr || c == '\0') return false;
  }
  return true;
}

}  // namespace

std::string RandomLetters() {
  // The system's random source (getrandom, Windows' rand_s). Only the name's uniqueness rests on
  // it, not its safety: an exclusive create refuses a taken name.
  std::random_device source;
  std::string letters;
  for (size_t i = 0; i < kRandomLength; ++i) letters += kLetters[source() % (sizeof kLetters - 1)];
  return letters;
}

std::string HiddenNameWith(const std::string& folder, const std::string& stem,
                           const std::string& random, HiddenKind kind) {
  size_t room = kNameMax - (2 + kRandomLength + kLongestEnd);
  std::string name = stem.substr(0, room);
  return folder + "/." + name + "." + random + EndOf(kind);
}

std::string HiddenName(const std::string& folder, const std::string& stem, HiddenKind kind) {
  return HiddenNameWith(folder, stem, RandomLetters(), kind);
}

std::string RandomOfName(const std::string& name) {
  size_t end = strlen(EndOf(KindOfName(name)));
  return name.size() > end + kRandomLength
             ? name.substr(name.size() - end - kRandomLength, kRandomLength)
             : "";
}

HiddenKind KindOfName(const std::string& name) {
  for (const KindName& entry : kEnds) {
    if (!EndsWith(name, entry.end)) continue;
    size_t rest = name.size() - strlen(entry.end);
    // ".", a stem of at least one byte, ".", RANDOM.
    if (name[0] != '.' || rest < 3 + kRandomLength) return HiddenKind::kNone;
    if (name[rest - kRandomLength - 1] != '.') return HiddenKind::kNone;
    if (!IsRandom(name.substr(rest - kRandomLength, kRandomLength))) return HiddenKind::kNone;
    return entry.kind;
  }
  return HiddenKind::kNone;
}

}  // namespace output
