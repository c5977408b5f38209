// Key presses in the window give the BIOS keystrokes of the shared table of key presses, the
// same table that the web page's tests play through its module.
#include "frontends/window/key_input.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks PressOf against a table of key presses read from disk. ReadKeyPresses turns each row into
// an SDL_Keysym and the text expected of it, and Described puts PressOf's answer into the same
// text form, so the two compare as strings. A malformed row fails the test but does not stop the
// rows after it.
struct KeyPressCase {
  std::string line;
  SDL_Keysym keysym{};
  std::string expected;  // four hex digits, "nothing" or "fullscreen"
};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // The last position is inclusive, hence the + 1: " ab " has first 1 and last 2, giving length 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

uint16_t ModFromNames(const std::string& names) {
  std::istringstream words(names);
  uint16_t mod = KMOD_NONE;
  for (std::string word; words >> word;) {
    if (word == "shift")
      mod |= KMOD_LSHIFT;
    else if (word == "ctrl")
      mod |= KMOD_RCTRL;
    else if (word == "alt")
      mod |= KMOD_LALT;
    else if (word == "caps")
      mod |= KMOD_CAPS;
    else if (word == "num")
      mod |= KMOD_NUM;
    else
      ADD_FAILURE() << "unknown modifier " << word;
  }
  return mod;
}

std::vector<KeyPressCase> ReadKeyPresses() {
  std::ifstream file(KORVELIN_KEY_PRESSES);
  EXPECT_TRUE(file) << KORVELIN_KEY_PRESSES;
  std::vector<KeyPressCase> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream columns(line);
    // An empty column between two bars still counts, so a row without modifiers has four fields.
    // Nothing is added after a bar that ends the line, so an empty last column leaves three.
    for (std::string field; std::getline(columns, field, '|');) fields.push_back(Trimmed(field));
    if (fields.size() != 4) {
      ADD_FAILURE() << "not four columns: " << line;
      continue;
    }
    KeyPressCase c{line, {}, fields[3]};
    // SDL gives SDL_SCANCODE_UNKNOWN for a name it does not know; the row is reported below but
    // still kept.
    c.keysym.scancode = SDL_GetScancodeFromName(fields[1].c_str());
    EXPECT_NE(c.keysym.scancode, SDL_SCANCODE_UNKNOWN) << line;
    c.keysym.mod = ModFromNames(fields[2]);
    cases.push_back(c);
  }
  return cases;
}

std::string Described(const WindowKeyPress& press) {
  switch (press.meaning) {
    case KeyMeaning::kNothing:
      return "nothing";
    case KeyMeaning::kToggleFullscreen:
      return "fullscreen";
    case KeyMeaning::kBrowser:
      return "browser";
    case KeyMeaning::kKeystroke:
      break;
  }
  // Four digits and the closing null. Leading zeros stay, so 0x011B becomes "011B".
  char hex[5];
  snprintf(hex, sizeof hex, "%04X", press.keystroke);
  return hex;
}

TEST(KeyInput, EachPressOfTheSharedTableGivesItsKeystroke) {
  std::vector<KeyPressCase> cases = ReadKeyPresses();
  // A table holding only comments would otherwise pass with nothing compared.
  ASSERT_FALSE(cases.empty());
  for (const KeyPressCase& c : cases) EXPECT_EQ(Described(PressOf(c.keysym)), c.expected) << c.line;
}

TEST(KeyInput, ClosingTheWindowIsEsc) {
  SDL_Keysym esc{};
  esc.scancode = SDL_SCANCODE_ESCAPE;
  EXPECT_EQ(PressOf(esc).keystroke, kCloseKeystroke);
}

}  // namespace
