// The shared command-line parser: both spellings of a value, operands and "--", and a one-line
// message for each kind of bad use.
#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs command_line::Parse over a small option table and compares its result, its error text and
// the values it stored. The table's callbacks and TakeOperand write into this local Settings, so a
// test can see what reached the program. One test goes through a list of argument lines with their
// expected messages; the other checks where each argument of a single line ends up.
struct Settings {
  bool flag = false;
  std::string word;
  std::vector<std::string> operands;
};

// A callback's result says whether the value is accepted. The text after it replaces the general
// message, both for a refused value and for a missing one, and the last field lets an option with
// a value be repeated.
constexpr command_line::Option<Settings> kOptions[] = {
    {"--flag", false, [](Settings& s, const std::string&) { return s.flag = true; }},
    {"--word", true,
     [](Settings& s, const std::string& v) {
       // The word is stored before it is judged, so even a refused "bad" reaches the settings.
       s.word = v;
       return v != "bad";
     }},
    {"--picky", true, [](Settings&, const std::string& v) { return v == "ok"; },
     "--picky wants ok"},
    {"--many", true, [](Settings& s, const std::string& v) { return s.word += v, true; }, nullptr,
     true},
};

bool TakeOperand(Settings& s, const std::string& arg, std::string& error) {
  if (arg == "refused") {
    error = "refused operand";
    return false;
  }
  s.operands.push_back(arg);
  return true;
}

struct Case {
  std::vector<const char*> args;
  bool operands;      // whether the program takes them
  const char* error;  // "" when the arguments are good
};

TEST(CommandLine, ParsesOrSaysWhatIsWrong) {
  const command_line::Style style = {.badValueHint = " (hint)", .doubleDashEndsOptions = true};
  // `--word=` passes as an empty value, while a bare `--word` at the end has none. A lone "-" is
  // an operand, and so is everything after "--".
  const Case cases[] = {
      {{"--flag", "--word", "a", "--many=b", "--picky=ok"}, false, ""},
      {{"--word="}, false, ""},
      {{"x", "-", "--", "--flag", "-y"}, true, ""},
      {{"--nothing"}, true, "unknown option '--nothing' (see --help)"},
      {{"-n"}, true, "unknown option '-n' (see --help)"},
      {{"stray"}, false, "unknown option 'stray' (see --help)"},
      {{"--word"}, false, "option --word needs a value"},
      {{"--flag=yes"}, false, "option --flag takes no value"},
      {{"--word", "bad"}, false, "bad value 'bad' for --word (hint)"},
      {{"--picky", "no"}, false, "--picky wants ok"},
      {{"--picky"}, false, "--picky wants ok"},
      {{"x", "refused"}, true, "refused operand"},
      {{"--many", "a", "--many=b", "--flag", "--flag"}, false, ""},
      {{"--word", "a", "--word=b"},
       false,
       "option --word is given twice; it takes one value (hint)"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.args;
    // Parse expects argv as main gets it, with the program's name first.
    argv.insert(argv.begin(), "program");
    Settings settings;
    std::string error;
    bool parsed = command_line::Parse<Settings>(int(argv.size()), argv.data(), kOptions, settings,
                                                error, style, c.operands ? TakeOperand : nullptr);
    // An empty expected error means that parsing must succeed.
    EXPECT_EQ(parsed, *c.error == 0) << testing::PrintToString(c.args);
    EXPECT_EQ(error, c.error) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, KeepsValuesAndOperandsInOrder) {
  const char* argv[] = {"program", "a", "--word", "--flag", "--", "--word", "b"};
  Settings settings;
  std::string error;
  ASSERT_TRUE(command_line::Parse<Settings>(7, argv, kOptions, settings, error,
                                            {.doubleDashEndsOptions = true}, TakeOperand))
      << error;
  EXPECT_EQ(settings.word, "--flag");  // a value given on its own may look like an option
  EXPECT_FALSE(settings.flag);
  EXPECT_EQ(settings.operands, (std::vector<std::string>{"a", "--word", "b"}));
}

}  // namespace
