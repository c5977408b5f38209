// The hidden files that placing makes beside the outputs, by kind: a new file being written, an
// old file kept until the new set is in, and a run's record of what it places. The names follow
// one pattern that nothing else uses, so that a later run removes only files of its own kind.
#pragma once

#include <string>

namespace output {

enum class HiddenKind { kNone, kPart, kKept, kJournal, kDone };

// ".STEM.RANDOM.korvelin-KIND" in folder, STEM (a file's name) shortened so that the whole
// stays within NAME_MAX.
std::string HiddenName(const std::string& folder, const std::string& stem, HiddenKind kind);
// The same with the RANDOM given: a run's journals share it.
std::string HiddenNameWith(const std::string& folder, const std::string& stem,
                           const std::string& random, HiddenKind kind);
// Eight random letters and digits.
std::string RandomLetters();

// The RANDOM of a name of the pattern.
std::string RandomOfName(const std::string& name);

// Which kind a name in a folder (no slash) is, kNone for every name not of the pattern.
HiddenKind KindOfName(const std::string& name);

}  // namespace output
