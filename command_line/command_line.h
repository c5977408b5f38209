// One command-line parser for the project's programs: each program declares a table of its
// options, each with the function that applies it, and the parser splits the arguments, finds
// the options and says what is wrong with bad use in one line.
#pragma once

#include <stdint.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// An option of a program whose settings are a Target.
template <typename Target>
struct Option {
  const char* name;  // "--name"; a value is given as "--name VALUE" or "--name=VALUE"
  bool takesValue;
  // Applies the option ("" as the value of one that takes none); false when the value is bad.
  bool (*apply)(Target&, const std::string& value);
  // The whole message for a missing or bad value, in place of the parser's own.
  const char* valueProblem = nullptr;
  // Whether an option with a value may be given more than once; otherwise a second one is bad
  // use rather than quietly taking the place of the first.
  bool repeatable = false;
};

// An argument that is not an option (a file name, say); false with a message when it is wrong.
template <typename Target>
using Operand = bool (*)(Target&, const std::string& argument, std::string& error);

// How a program's arguments read beyond its options.
struct Style {
  // Appended to the message for a bad value, e.g. " (see --help)".
  const char* badValueHint = "";
  // Whether "--" ends the options, so that any argument after it is an operand.
  bool doubleDashEndsOptions = false;
};

// The parser's side of a program's table, without the program's types.
class Grammar {
 public:
  struct Found {
    bool takesValue;
    const char* valueProblem;
    bool repeatable;
  };
  // The option of that name, or false when there is none.
  virtual bool Find(const std::string& name, Found& found) const = 0;
  virtual bool Apply(const std::string& name, const std::string& value) = 0;
  // Whether the program takes operands at all; then Take gets each one.
  virtual bool TakesOperands() const = 0;
  virtual bool Take(const std::string& operand, std::string& error) = 0;

 protected:
  ~Grammar() = default;
};

// Walks argv[1..argc) through grammar; false with a one-line message in error on bad use.
// An argument that starts with "-" (other than "-" alone) is an option; any other is an
// operand, refused as an unknown option by a program that takes none.
bool Parse(int argc, const char* const* argv, const Style& style, Grammar& grammar,
           std::string& error);

// Parses into target with a program's table of options and, if it takes them, its operands.
template <typename Target>
bool Parse(int argc, const char* const* argv, std::span<const Option<Target>> options,
           Target& target, std::string& error, const Style& style = {},
           Operand<Target> operand = nullptr) {
  class Table final : public Grammar {
   public:
    Table(std::span<const Option<Target>> options, Target& target, Operand<Target> operand)
        : options_(options), target_(target), operand_(operand) {}
    bool Find(const std::string& name, Found& found) const override {
      const Option<Target>* option = Lookup(name);
      if (option != nullptr) {
        found = {option->takesValue, option->valueProblem, option->repeatable};
      }
      return option != nullptr;
    }
    bool Apply(const std::string& name, const std::string& value) override {
      return Lookup(name)->apply(target_, value);
    }
    bool TakesOperands() const override { return operand_ != nullptr; }
    bool Take(const std::string& argument, std::string& error) override {
      return operand_(target_, argument, error);
    }

   private:
    const Option<Target>* Lookup(const std::string& name) const {
      for (const Option<Target>& option : options_) {
        if (name == option.name) return &option;
      }
      return nullptr;
    }
    std::span<const Option<Target>> options_;
    Target& target_;
    Operand<Target> operand_;
  };
  Table table(options, target, operand);
  return Parse(argc, argv, style, table, error);
}

// The names of a program's options, in the table's order: what its usage text and its manual
// page each list.
template <typename Target>
std::vector<std::string> OptionNames(std::span<const Option<Target>> options) {
  std::vector<std::string> names;
  for (const Option<Target>& option : options) names.push_back(option.name);
  return names;
}

// A value as a usage text states it: six significant digits at most, no trailing zeros (0.35
// for 0.35f).
std::string DecimalText(double value);

// A count as every program and the page take one: decimal digits only, no sign or space, within
// 64 bits.
bool ParseCount(std::string_view text, uint64_t& value);

}  // namespace command_line
