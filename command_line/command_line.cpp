// Splitting the arguments into options, their values and operands.
#include "command_line/command_line.h"

#include <stdio.h>

#include <charconv>
#include <set>

namespace command_line {

namespace {

// A lone "-" is not an option, so it can be an operand.
bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// One option with its value, in either spelling; i moves past a value given on its own.
bool ParseOption(int argc, const char* const* argv, int& i, const Style& style, Grammar& grammar,
                 std::set<std::string>& given, std::string& error) {
  std::string name = argv[i];
  std::string value;
  bool hasValue = false;
  // Only a name that starts with "--" is split, at its first "=": "--a=b=c" gives "--a" and "b=c",
  // while "-a=b" is looked up whole. "--a=" counts as having a value, an empty one.
  if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.resize(eq);
    hasValue = true;
  }
  Grammar::Found option;
  if (!grammar.Find(name, option)) {
    error = "unknown option '" + name + "' (see --help)";
    return false;
  }
  if (option.takesValue && !option.repeatable && !given.insert(name).second) {
    error = "option " + name + " is given twice; it takes one value" + style.badValueHint;
    return false;
  }
  if (option.takesValue && !hasValue) {
    if (i + 1 == argc) {
      error = option.valueProblem ? option.valueProblem : "option " + name + " needs a value";
      return false;
    }
    // The next argument is the value whatever it looks like, even "--" or another option. Moving
    // the caller's i keeps Parse from reading it again.
    value = argv[++i];
  } else if (!option.takesValue && hasValue) {
    error = "option " + name + " takes no value";
    return false;
  }
  if (!grammar.Apply(name, value)) {
    error = option.valueProblem ? option.valueProblem
                                : "bad value '" + value + "' for " + name + style.badValueHint;
    return false;
  }
  return true;
}

}  // namespace

// Arguments take effect from left to right, so on failure the grammar already holds those before
// the bad one.
bool Parse(int argc, const char* const* argv, const Style& style, Grammar& grammar,
           std::string& error) {
  bool onlyOperands = false;
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!onlyOperands && style.doubleDashEndsOptions && arg == "--") {
      // Where the grammar takes no operands, a bare word goes on to ParseOption and is looked up
      // as an option.
      onlyOperands = true;
    } else if (onlyOperands || (!IsOption(arg) && grammar.TakesOperands())) {
      if (!grammar.Take(arg, error)) return false;
    } else if (!ParseOption(argc, argv, i, style, grammar, given, error)) {
      return false;
    }
  }
  return true;
}

// Digits alone pass, with no sign or space. "12x" fails because parsing stops before the end,
// though value is then already 12; a number past 64 bits fails by its status.
bool ParseCount(std::string_view text, uint64_t& value) {
  const char* end = text.data() + text.size();
  auto [at, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && at == end && !text.empty();
}

// Six significant digits with trailing zeros dropped: 0.50 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string DecimalText(double value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace command_line
