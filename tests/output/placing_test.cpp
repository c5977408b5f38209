// Placing several files after a kill at each of its steps, and the clean-up the next run does:
// each name keeps a file throughout, the next run leaves the old set or the new set whole and
// nothing hidden, and it never takes what a living run or the user has in the folder.
#include "output/placing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "output/hidden_names.h"
#include "output/journal.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

std::string OldText(const std::string& name) {
  return "old " + name;
}

std::string NewText(const std::string& name) {
  return "new " + name;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Writes each name's new text and places them all together; false with the reason.
bool PlaceNew(const TempFolder& folder, const std::vector<std::string>& names, bool replace,
              std::string& error) {
  std::vector<OutputFile> files(names.size());
  std::vector<OutputFile*> placing;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string text = NewText(names[i]);
    if (!files[i].Open(folder.File(names[i]), error) ||
        !files[i].Write(text.data(), text.size(), error) || !files[i].Close(error)) {
      return false;
    }
    placing.push_back(&files[i]);
  }
  return output::PlaceTogether(placing, replace, error);
}

// The child's end of a pipe that hears each step, and the step it dies after.
int stepsHeard = -1;
int killAfter = 0;
int stepsTaken = 0;

void KillAtStep(const char* step) {
  std::string line = std::string(step) + "\n";
  if (write(stepsHeard, line.data(), line.size()) < 0) _exit(3);
  if (++stepsTaken == killAfter) raise(SIGKILL);
}

struct Killed {
  bool killed = false;
  std::vector<std::string> steps;  // those taken before the end
};

// Places the names in a child that kills itself after step `after` of the placing.
Killed PlaceAndKill(const TempFolder& folder, const std::vector<std::string>& names, bool replace,
                    int after) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    stepsHeard = ends[1];
    killAfter = after;
    output::SetPlacingStepHook(KillAtStep);
    std::string error;
    _exit(PlaceNew(folder, names, replace, error) ? 0 : 2);
  }
  close(ends[1]);
  std::string heard;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) heard.append(buffer, got);
  close(ends[0]);
  int code = WaitForProgram(child, kHangLimit);
  Killed result;
  result.killed = code == 128 + SIGKILL;
  EXPECT_TRUE(result.killed || code == 0) << code;
  for (size_t at = 0, end; (end = heard.find('\n', at)) != std::string::npos; at = end + 1) {
    result.steps.push_back(heard.substr(at, end - at));
  }
  return result;
}

// Each name as it was before the run (its old text, or no file) or as the run makes it.
enum class State { kOld, kNew, kEach, kMixed };

State StateOf(const TempFolder& folder, const std::vector<std::string>& names,
              const std::vector<std::string>& old) {
  int olds = 0, news = 0;
  for (const std::string& name : names) {
    bool wasThere = std::find(old.begin(), old.end(), name) != old.end();
    std::string path = folder.File(name);
    std::string text = FileText(path);
    bool isOld = wasThere ? text == OldText(name) : !Exists(path);
    bool isNew = Exists(path) && text == NewText(name);
    if (!isOld && !isNew) return State::kMixed;  // neither: a name missing or a file cut short
    olds += isOld;
    news += isNew;
  }
  if (olds == int(names.size())) return State::kOld;
  return news == int(names.size()) ? State::kNew : State::kEach;
}

}  // namespace

// A run killed after each of its steps in turn: every name that had a file has one, old or new,
// and the next run into each folder (in either order) leaves the old set, or the new set once
// the run had marked itself done, with nothing hidden left.
TEST(Placing, AKillAtAnyStepLeavesTheOldSetOrTheNewSetAfterTheNextRun) {
  struct Case {
    const char* name;
    std::vector<std::string> names;  // placed together
    std::vector<std::string> old;    // of them, those there before
    bool replace;
    std::vector<std::string> next;  // where the next runs place a file of their own, in turn
  };
  const Case cases[] = {
      {"a pair replaced",
       {"KORVELIN.BIN", "KORVELIN.PAL"},
       {"KORVELIN.BIN", "KORVELIN.PAL"},
       true,
       {"next"}},
      {"a pair, one of them new", {"a.png", "b.png"}, {"a.png"}, true, {"next"}},
      {"a pair, neither there, not replacing", {"a.png", "b.png"}, {}, false, {"next"}},
      {"three files in two folders, the top one next first",
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL", "preview.png"},
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL", "preview.png"},
       true,
       {"next", "out/next"}},
      {"three files in two folders, the lower one next first",
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL", "preview.png"},
       {"out/KORVELIN.BIN", "preview.png"},
       true,
       {"out/next", "next"}},
  };
  for (const Case& c : cases) {
    bool finished = false;
    for (int after = 1; !finished; ++after) {
      SCOPED_TRACE(std::string(c.name) + ", killed after step " + std::to_string(after));
      TempFolder folder;
      std::filesystem::create_directory(folder.File("out"));
      for (const std::string& name : c.old) std::ofstream(folder.File(name)) << OldText(name);
      Killed run = PlaceAndKill(folder, c.names, c.replace, after);
      finished = !run.killed;
      ASSERT_LT(after, 40) << "a run of three files takes fewer steps";
      SCOPED_TRACE("its last step: " + (run.steps.empty() ? "none" : run.steps.back()));
      EXPECT_NE(StateOf(folder, c.names, c.old), State::kMixed);
      bool done = std::find(run.steps.begin(), run.steps.end(), "the run's journal done") !=
                  run.steps.end();
      for (const std::string& next : c.next) {
        std::string error;
        EXPECT_TRUE(PlaceNew(folder, {next}, true, error)) << error;
      }
      EXPECT_EQ(StateOf(folder, c.names, c.old), done ? State::kNew : State::kOld);
      EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
    }
  }
}

// What the next run's clean-up removes from the folder, and what it leaves: only the hidden
// files of a run that is gone.
TEST(Placing, TheCleanUpRemovesOnlyWhatADeadRunLeft) {
  TempFolder folder;
  // A living run's temporary file, written and not yet placed: its flock is held.
  OutputFile living;
  std::string error;
  ASSERT_TRUE(living.Open(folder.File("living.png"), error) && living.Write("new", 3, error) &&
              living.Close(error))
      << error;
  std::string livingPart = output::NameOf(living.TemporaryPath());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".a.png.abcdefgh.korvelin-part", true},       // a dead run's temporary file
      {".a.png.abcdefgh.korvelin-kept", true},       // an old file a dead run kept
      {".placing.abcdefgh.korvelin-journal", true},  // a dead run's journal, cut short
      {livingPart, false},
      {".a.png.abcdefgh.part", false},  // the user's, of other patterns
      {".a.png.ABCDEFGH.korvelin-part", false},
      {".abcdefgh.korvelin-part", false},
      {"a.png.abcdefgh.korvelin-part", false},
      {".a.png.abcdefgh.korvelin-parts", false},
  };
  for (const Case& c : cases) {
    if (c.name != livingPart) std::ofstream(folder.File(c.name)) << "left";
  }
  // A link of the pattern is none of the program's: it makes none.
  ASSERT_EQ(symlink("elsewhere", folder.File(".b.png.abcdefgh.korvelin-part").c_str()), 0);
  ASSERT_TRUE(PlaceNew(folder, {"next"}, true, error)) << error;
  for (const Case& c : cases) EXPECT_EQ(Exists(folder.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(Exists(folder.File(".b.png.abcdefgh.korvelin-part")));
  // The living run places its file as if nothing had happened.
  ASSERT_TRUE(output::PlaceTogether({&living}, true, error)) << error;
  EXPECT_EQ(FileText(folder.File("living.png")), "new");
}

// A journal that names a file outside its folder, or is not whole, is removed and changes
// nothing else: a dead run's journal cannot be made to remove or rename the user's files.
TEST(Placing, AJournalThatNamesFilesOutsideItsFolderChangesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("out"));
  std::ofstream(folder.File("victim")) << "mine";
  std::ofstream(folder.File("out/kept")) << "mine too";
  struct stat victim;
  ASSERT_EQ(stat(folder.File("victim").c_str(), &victim), 0);
  const output::Journal journals[] = {
      {"", {}, {{"../victim", victim.st_ino, ""}}},
      {"", {}, {{"victim", victim.st_ino, "kept"}}},
      {"relative/folder", {}, {}},
  };
  std::string whole = output::EncodeJournal({"", {}, {{"x", 1, ""}}});
  const std::string bytes[] = {output::EncodeJournal(journals[0]),
                               output::EncodeJournal(journals[1]),
                               output::EncodeJournal(journals[2]),
                               whole.substr(0, whole.size() - 2), std::string("\0\0\0", 3)};
  for (const std::string& text : bytes) {
    output::Journal read;
    EXPECT_FALSE(output::DecodeJournal(text, read));
    std::ofstream(folder.File("out/.placing.abcdefgh.korvelin-journal")) << text;
    std::string error;
    ASSERT_TRUE(PlaceNew(folder, {"out/next"}, true, error)) << error;
    EXPECT_EQ(FileText(folder.File("victim")), "mine");
    EXPECT_EQ(FileText(folder.File("out/kept")), "mine too");
    EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
  }
  output::Journal read;
  EXPECT_TRUE(output::DecodeJournal(whole, read));
}

// The clean-up itself killed after each of its steps, after a run killed after each of its own:
// the run after that still leaves the old set or the new one, and nothing hidden.
TEST(Placing, ACleanUpKilledAtAnyStepIsFinishedByTheRunAfter) {
  const std::vector<std::string> names = {"out/KORVELIN.BIN", "out/KORVELIN.PAL", "preview.png"};
  bool placed = false;
  for (int placing = 1; !placed; ++placing) {
    bool cleaned = false;
    for (int cleanUp = 1; !cleaned; ++cleanUp) {
      SCOPED_TRACE("placing killed after step " + std::to_string(placing) +
                   ", its clean-up after step " + std::to_string(cleanUp));
      ASSERT_LT(placing + cleanUp, 40) << "a run of three files takes fewer steps";
      TempFolder folder;
      std::filesystem::create_directory(folder.File("out"));
      for (const std::string& name : names) std::ofstream(folder.File(name)) << OldText(name);
      Killed run = PlaceAndKill(folder, names, true, placing);
      placed = !run.killed;
      bool done = std::find(run.steps.begin(), run.steps.end(), "the run's journal done") !=
                  run.steps.end();
      // The next run into both folders, killed in its clean-up; then the one after.
      cleaned = !PlaceAndKill(folder, {"out/next", "next"}, true, cleanUp).killed;
      std::string error;
      EXPECT_TRUE(PlaceNew(folder, {"out/next"}, true, error) &&
                  PlaceNew(folder, {"next"}, true, error))
          << error;
      EXPECT_EQ(StateOf(folder, names, names), done ? State::kNew : State::kOld);
      EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
    }
  }
}
