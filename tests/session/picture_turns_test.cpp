// The rule of pictures in turn, driven by a stand-in for its front end: a world of pictures that
// can be read or not, listed and made at once when the rule asks.
#include "session/picture_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Tests change these fields between turns, and the rule meets the change at its next task. The
// rule made by Rule() reports into this object, so a World has to outlive its rule and stay where
// it is.
struct World {
  explicit World(std::vector<std::string> names = {}) : listing(std::move(names)) {}
  // Serves twice: it answers a list task, and a name no longer in it fails when the rule asks for
  // it to be made.
  std::vector<std::string> listing;
  std::set<std::string> unreadable;
  std::vector<Unreadable> listingFailures;
  std::vector<std::string> said;
  // Counts over the World's whole life, not per call, so the limit of 1000 in Work covers all the
  // turns of a test.
  int tasks = 0;

  // Does every task the rule has, as a front end would.
  void Work(PictureTurns& turns) {
    for (; turns.Pending() != PictureTurns::Task::kNone; ++tasks) {
      // A fatal assertion returns from this function only, which must therefore be void; a rule
      // that never settles then fails the test instead of hanging it.
      ASSERT_LT(tasks, 1000) << "the rule never stops asking";
      if (turns.Pending() == PictureTurns::Task::kList) {
        turns.Listed(listing, listingFailures);
      } else if (std::find(listing.begin(), listing.end(), turns.Wanted()) == listing.end()) {
        // The empty text makes the rule skip the picture without saying anything.
        turns.Failed("");  // gone since it was listed
      } else if (unreadable.count(turns.Wanted()) > 0) {
        turns.Failed("cannot read " + turns.Wanted());
      } else {
        // A picture's bytes are its own name, so Turn can read back from the files which one was
        // shown.
        turns.Made(
            {{"KORVELIN.BIN", std::vector<uint8_t>(turns.Wanted().begin(), turns.Wanted().end())}});
      }
    }
  }

  // The next picture shown: its name, "=" for the present one again, "*" for the fallback.
  std::string Turn(PictureTurns& turns) {
    // All tasks are done before Next is asked, so "(not ready)" in a result means the rule had
    // nothing to ask for and still no turn to give.
    Work(turns);
    DriveFiles files;
    PictureTurns::Turn turn = turns.Next(files);
    if (turn == PictureTurns::Turn::kNotReady) return "(not ready)";
    if (turn == PictureTurns::Turn::kSame) return "=";
    // Reached only when the turn brought files; for kSample the single byte reads back as "*".
    return std::string(files[0].second.begin(), files[0].second.end());
  }

  std::vector<std::string> Turns(PictureTurns& turns, int count) {
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i) shown.push_back(Turn(turns));
    return shown;
  }

  // The callback keeps a pointer to this World, and what the rule says is gathered in `said` in
  // order.
  PictureTurns Rule(DriveFiles fallback = {}) {
    return PictureTurns([this](const std::string& text) { said.push_back(text); },
                        std::move(fallback));
  }
};

using Shown = std::vector<std::string>;
const DriveFiles kSample = {{"KORVELIN.BIN", {'*'}}};

TEST(PictureTurns, InTheOrderListedAndAfterTheLastTheFirst) {
  World world({"a", "b", "c"});
  PictureTurns turns = world.Rule();
  // The fifth turn is index 4 of a round of three, 4 - 3 = 1, hence "b" at index 1 below.
  EXPECT_EQ(world.Turns(turns, 5), (Shown{"a", "b", "c", "a", "b"}));
  EXPECT_EQ(turns.PresentIndex(), 1u);
  EXPECT_EQ(turns.Present(), "b");
  EXPECT_EQ(world.said, Shown{});
}

TEST(PictureTurns, OneThatFailsIsSkippedThisTurnAndShownAtItsNextOnceItCanBeRead) {
  World world({"a", "b", "c"});
  PictureTurns turns = world.Rule();
  EXPECT_EQ(world.Turn(turns), "a");
  world.unreadable = {"b"};
  // From "a", "b" fails and "c" takes its turn; then "a" comes round, and "b" is passed over again
  // for "c".
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"c", "a", "c"}));
  world.unreadable.clear();
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"a", "b", "c"}));
  // Named once while it lasted, and again when it fails anew after it was read.
  EXPECT_EQ(world.said, Shown{"cannot read b"});
  world.unreadable = {"a"};
  // "c" is present, so "a" is due; it fails and "b" is shown in the same turn.
  EXPECT_EQ(world.Turn(turns), "b");
  EXPECT_EQ(world.said, (Shown{"cannot read b", "cannot read a"}));
}

TEST(PictureTurns, WhenNoneCanBeReadTheFallbackShowsUntilOneCanAgain) {
  World world({"a", "b"});
  world.unreadable = {"a", "b"};
  PictureTurns turns = world.Rule(kSample);
  // The fallback is handed over once; while it stays up, later turns report the same picture.
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"*", "=", "="}));
  EXPECT_TRUE(turns.ShowsFallback());
  EXPECT_EQ(world.said, (Shown{"cannot read a", "cannot read b"}));
  world.unreadable = {"a"};
  // With "b" alone readable, it is handed over anew each turn as "b", not reported as "=".
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"b", "b", "b"}));
  EXPECT_FALSE(turns.ShowsFallback());
  world.unreadable = {"a", "b"};
  EXPECT_EQ(world.Turn(turns), "*");
}

TEST(PictureTurns, WithoutAFallbackThePresentOneStays) {
  World world({"a", "b"});
  PictureTurns turns = world.Rule();
  EXPECT_EQ(world.Turn(turns), "a");
  world.unreadable = {"a", "b"};
  EXPECT_EQ(world.Turns(turns, 2), (Shown{"=", "="}));
  // The turns above have called Next since the last tasks were done, so the tasks are worked
  // through once more before the state is read.
  world.Work(turns);
  EXPECT_TRUE(turns.NoneReadable());
  EXPECT_EQ(turns.Present(), "a");
}

TEST(PictureTurns, NoneReadableAtTheStart) {
  World world({"a"});
  world.unreadable = {"a"};
  PictureTurns turns = world.Rule();
  world.Work(turns);
  EXPECT_TRUE(turns.NoneReadable());
  // An empty listing ends the same way as a listing whose pictures all fail.
  World empty;
  PictureTurns none = empty.Rule();
  empty.Work(none);
  EXPECT_TRUE(none.NoneReadable());
}

TEST(PictureTurns, EachPassListsAgainSoPicturesAddedOrRemovedCount) {
  World world({"b", "d"});
  PictureTurns turns = world.Rule();
  EXPECT_EQ(world.Turns(turns, 2), (Shown{"b", "d"}));
  world.listing = {"a", "b", "c"};  // d, the present one, is gone; a and c are new
  EXPECT_EQ(world.Turns(turns, 4), (Shown{"a", "b", "c", "a"}));
  world.listing = {"c"};  // a, the present one, is gone, and b, passed without a word
  EXPECT_EQ(world.Turns(turns, 2), (Shown{"c", "c"}));
  EXPECT_EQ(world.said, Shown{});
}

TEST(PictureTurns, AFolderThatCannotBeListedIsNamedOnceForAsLongAsItLasts) {
  World world({"a"});
  PictureTurns turns = world.Rule();
  world.listingFailures = {{"/f", "cannot read the folder /f: Permission denied"}};
  // The listing still brings "a" along with the failure, so the show goes on; three turns give one
  // message.
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"a", "a", "a"}));
  // One listing without the failure ends its spell, so the next failure is named again.
  world.listingFailures.clear();
  EXPECT_EQ(world.Turn(turns), "a");
  world.listingFailures = {{"/f", "cannot read the folder /f: Input/output error"}};
  EXPECT_EQ(world.Turn(turns), "a");
  EXPECT_EQ(world.said, (Shown{"cannot read the folder /f: Permission denied",
                               "cannot read the folder /f: Input/output error"}));
}

TEST(PictureTurns, BegunWithTheFirstAlreadyShownTheNextIsTheOneAfterIt) {
  World world({"a", "b", "c"});
  PictureTurns turns = world.Rule();
  // Index 0 marks "a" as already shown, so the first turn is "b" and "a" returns only after "c".
  turns.Begin(world.listing, 0);
  EXPECT_EQ(world.Turns(turns, 3), (Shown{"b", "c", "a"}));
}

TEST(PictureTurns, TheTurnoverHoldsUntilTheNextIsMade) {
  World world({"a", "b"});
  PictureTurns turns = world.Rule();
  EXPECT_EQ(world.Turn(turns), "a");
  // The folder does not exist, so a file that opens on this drive can only be one the rule gave
  // it.
  DosDrive drive("/nonexistent");
  // Checked without calling Work: "b" is wanted but not yet made, the state in which GiveNext must
  // refuse.
  ASSERT_EQ(turns.Pending(), PictureTurns::Task::kMake);
  EXPECT_FALSE(turns.GiveNext(drive));  // asked again and again: still held, nothing lost
  EXPECT_FALSE(turns.GiveNext(drive));
  EXPECT_EQ(turns.Wanted(), "b");
  turns.Made({{"KORVELIN.BIN", {7}}});
  EXPECT_TRUE(turns.GiveNext(drive));
  uint8_t byte = 0;
  // The lower-case name also shows that the drive finds the given file whatever the case.
  int16_t handle = drive.Open("korvelin.bin");
  ASSERT_GE(handle, 0);
  drive.Read(handle, &byte, 1);
  drive.Close(handle);
  EXPECT_EQ(byte, 7);
  EXPECT_EQ(turns.Present(), "b");
}

}  // namespace
