// Each option of the three programs, from its option table, in its usage text and its manual
// page, stating the same defaults and the same ranges in both.
#include <ctype.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs/korvelin-convert/options.h"
#include "programs/korvelin-shot/shot_options.h"
#include "programs/korvelin/options.h"

namespace {

struct Program {
  const char* name;
  std::string usage;
  std::vector<std::string> options;
  const char* manual;  // in docs/man/
  // The options whose texts state a default, so that finding none is a fault.
  std::set<std::string> withDefaults;
};

std::vector<Program> Programs() {
  return {
      {"korvelin", UsageText(), OptionNames(), "korvelin.6", {"--fit", "--dither", "--turns"}},
      {"korvelin-convert",
       convert::UsageText(),
       convert::OptionNames(),
       "korvelin-convert.1",
       {"--fit", "--dither"}},
      {"korvelin-shot", ShotUsageText(), ShotOptionNames(), "korvelin-shot.1", {"--width"}},
  };
}

std::string ReadManual(const char* name) {
  std::ifstream file(std::string(KORVELIN_MANUALS) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text with each run of white space as one space.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    bool space = isspace(static_cast<unsigned char>(c)) != 0;
    if (!space) {
      squeezed += c;
    } else if (squeezed.empty() || squeezed.back() != ' ') {
      squeezed += ' ';
    }
  }
  return squeezed;
}

bool InName(char c) {
  return c == '-' || (c >= 'a' && c <= 'z');
}

// Whether `line` names `option` as a whole word: "--fit" in "--fit MODE", not in "--fitting".
bool Names(const std::string& line, const std::string& option) {
  for (size_t at = line.find(option); at != std::string::npos; at = line.find(option, at + 1)) {
    size_t end = at + option.size();
    if ((at == 0 || !InName(line[at - 1])) && (end == line.size() || !InName(line[end]))) {
      return true;
    }
  }
  return false;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The usage text's entries for an option: its lines from "  --name" to the next option or the
// end of the list, all of them where it has several (--picture PHOTO and --picture FOLDER).
std::string UsageEntries(const std::string& usage, const std::string& option) {
  std::istringstream lines(usage);
  std::string line, entries;
  bool inside = false;
  while (std::getline(lines, line)) {
    bool startsOption = line.rfind("  -", 0) == 0;
    if (startsOption) inside = Names(line.substr(0, line.find_first_of(' ', 2)), option);
    if (line.empty() || line[0] != ' ') inside = false;
    if (inside) entries += line + "\n";
  }
  return Squeezed(entries);
}

// A line of roff as the reader sees it: the font macros' words without their quotes, the escapes
// as the characters they stand for; nothing for the other requests (.TP, .PP).
std::string RoffLine(const std::string& line) {
  static const std::set<std::string> kFontMacros = {".B", ".I", ".BI", ".BR", ".IR", ".RB", ".RI"};
  std::string text = line;
  if (!text.empty() && text[0] == '.') {
    size_t space = text.find(' ');
    if (kFontMacros.count(text.substr(0, space)) == 0) return "";
    text = space == std::string::npos ? "" : ReplacedAll(text.substr(space + 1), "\"", "");
  }
  const std::pair<const char*, const char*> kEscapes[] = {
      {"\\-", "-"}, {"\\(mu", "x"}, {"\\(lq", "\""}, {"\\(rq", "\""},
      {"\\fB", ""}, {"\\fI", ""},   {"\\fR", ""},    {"\\fP", ""},
  };
  for (const auto& [escape, character] : kEscapes) text = ReplacedAll(text, escape, character);
  return text;
}

// The manual's entries for an option: each paragraph of .TP in its OPTIONS whose tag names it,
// to the next .TP or section.
std::string ManualEntries(const std::string& manual, const std::string& option) {
  std::istringstream lines(manual);
  std::string line, entries;
  bool options = false, tagNext = false, inside = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) options = line == ".SH OPTIONS";
    if (line.rfind(".TP", 0) == 0 || line.rfind(".SH", 0) == 0) {
      tagNext = options && line.rfind(".TP", 0) == 0;
      inside = false;
      continue;
    }
    if (tagNext) inside = Names(RoffLine(line), option);
    tagNext = false;
    if (inside) entries += RoffLine(line) + "\n";
  }
  return Squeezed(entries);
}

// An entry's words, split at its spaces.
std::vector<std::string> Words(const std::string& entry) {
  std::vector<std::string> words;
  std::istringstream stream(entry);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A word without the brackets and punctuation around it: "3" of "(3),".
std::string Bare(const std::string& word) {
  size_t first = word.find_first_not_of("(");
  size_t last = word.find_last_not_of(".,;:)");
  return first == std::string::npos || last == std::string::npos || last < first
             ? ""
             : word.substr(first, last - first + 1);
}

bool EndsWith(const std::string& word, const std::string& end) {
  return word.size() >= end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
}

// What an entry states as defaults, in any of the texts' ways: "default 3", "(default cover)",
// "0.35 by default", "cover (default)" or "cover (the default)".
std::set<std::string> Defaults(const std::string& entry) {
  const std::vector<std::string> w = Words(entry);
  std::set<std::string> found;
  for (size_t i = 0; i < w.size(); ++i) {
    const bool last = i + 1 == w.size();
    if (EndsWith(w[i], "default") && Bare(w[i]) == "default" && !last) {
      found.insert(Bare(w[i + 1]));
    }
    if (i > 0 && !last && w[i] == "by" && Bare(w[i + 1]) == "default") found.insert(Bare(w[i - 1]));
    const bool marked = w[i].rfind("(default)", 0) == 0 ||
                        (w[i] == "(the" && !last && w[i + 1].rfind("default)", 0) == 0);
    if (i > 0 && marked) found.insert(Bare(w[i - 1]));
  }
  return found;
}

bool IsNumber(const std::string& word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// The ranges an entry states: "1 to 10000".
std::set<std::string> Ranges(const std::string& entry) {
  const std::vector<std::string> w = Words(entry);
  std::set<std::string> found;
  for (size_t i = 0; i + 2 < w.size(); ++i) {
    if (w[i + 1] == "to" && IsNumber(Bare(w[i])) && IsNumber(Bare(w[i + 2]))) {
      found.insert(Bare(w[i]) + " to " + Bare(w[i + 2]));
    }
  }
  return found;
}

TEST(UsageAndManual, EveryOptionIsInBothWithTheSameDefaultsAndRanges) {
  for (const Program& program : Programs()) {
    const std::string manual = ReadManual(program.manual);
    ASSERT_FALSE(manual.empty()) << program.manual;
    ASSERT_FALSE(program.options.empty()) << program.name;
    for (const std::string& option : program.options) {
      const std::string where = std::string(program.name) + " " + option;
      const std::string usage = UsageEntries(program.usage, option);
      const std::string page = ManualEntries(manual, option);
      EXPECT_FALSE(usage.empty()) << where << ": not in the usage text";
      EXPECT_FALSE(page.empty()) << where << ": not in " << program.manual;
      EXPECT_EQ(Defaults(usage), Defaults(page))
          << where << "\n  usage: " << usage << "\n  manual: " << page;
      EXPECT_EQ(Ranges(usage), Ranges(page))
          << where << "\n  usage: " << usage << "\n  manual: " << page;
      EXPECT_EQ(!Defaults(usage).empty(), program.withDefaults.count(option) == 1)
          << where << ": " << usage;
    }
  }
}

// The reading itself, on small texts: an entry ends at the next option, a manual's at the
// next paragraph, and each way of stating a default is found.
TEST(UsageAndManual, ReadsEntriesAndDefaults) {
  const std::string usage =
      "Usage: x\n"
      "  --turns N   each in turn\n"
      "              (1 to 99, default 3)\n"
      "  --turnsx    another\n"
      "\n"
      "The --turns of the text after the list.\n";
  EXPECT_EQ(UsageEntries(usage, "--turns"), " --turns N each in turn (1 to 99, default 3) ");
  const std::string manual =
      ".SH NAME\n.TP\n.B \\-\\-fit\nnot an option's entry\n"
      ".SH OPTIONS\n.TP\n.BI \\-\\-fit \" MODE\"\n.B cover\n(the default) fills;\n"
      ".TP\n.B \\-\\-fitx\nnot this one\n.SH EXIT STATUS\n\\-\\-fit here neither\n";
  EXPECT_EQ(ManualEntries(manual, "--fit"), "--fit MODE cover (the default) fills; ");
  EXPECT_EQ(Defaults("0.35 by default. cover (default), default 960)"),
            (std::set<std::string>{"0.35", "cover", "960"}));
  EXPECT_EQ(Defaults("(default: the current folder)"), std::set<std::string>{});
  EXPECT_EQ(Ranges("from 320 to 3840, up to 4, 16 to 3840 each"),
            (std::set<std::string>{"320 to 3840", "16 to 3840"}));
}

}  // namespace
