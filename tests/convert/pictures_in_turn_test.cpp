// korvelin with several pictures: each one's show in turn, frame for frame as its own show with
// a key at the end of its turns, then the next one's, and after the last the first again; a key
// ends the whole run as it ends one show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <thread>

#include "machine/dos_drive.h"
#include "programs/korvelin/picture_list.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/started_program.h"

namespace convert_test {
namespace {

constexpr size_t kRecordBytes = 1 + 64000 + 768;
constexpr uint8_t kGraphicsMode = 0x13;
// With --turns 1, a key here is first seen at the check after the first turn's ExpandFromTop:
// after the camera path (retraces 253 to 944) and three effects of 80 retraces, before the third
// ends at 1184. Where one picture's show with that key ends is where its turn ends.
constexpr uint64_t kKeyInFirstTurn = 1150;

// Each retrace of a capture as a hash of its record, and whether the show was in graphics mode.
struct Retrace {
  size_t hash;
  bool graphics;
  bool operator==(const Retrace&) const = default;
};
using Capture = std::vector<Retrace>;

Capture ReadCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string record(kRecordBytes, '\0');
  Capture capture;
  while (in.read(record.data(), kRecordBytes)) {
    capture.push_back({std::hash<std::string_view>()(record), record[0] == kGraphicsMode});
  }
  EXPECT_EQ(in.gcount(), 0) << path << " ends in part of a record";
  return capture;
}

// Writes bytes into the FIFO once a reader has opened it, after whenOpened: the run has come to
// that picture, and every picture before it in its search has been tried.
std::thread GateFifo(const std::string& fifo, std::vector<uint8_t> bytes,
                     std::function<void()> whenOpened) {
  return std::thread([fifo, bytes = std::move(bytes), whenOpened = std::move(whenOpened)] {
    int out = -1;
    // No reader yet: ENXIO. The deadline only ends a run that never comes to it.
    bool opened = Eventually(
        [&] { return (out = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; },
        std::chrono::seconds(60));
    if (!opened) return;
    fcntl(out, F_SETFL, 0);
    whenOpened();
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = write(out, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(out);
  });
}

// Three photos that look apart, in the sizes and shapes a folder of photos has.
picture::RgbaImage Photo(int which) {
  picture::RgbaImage image = Solid(400 + 60 * which, 300, {uint8_t(60 * which), 90, 200});
  FillRect(image, 40 * which, 20, 150, 200, {250, uint8_t(200 - 50 * which), 30});
  return image;
}

class PicturesInTurn : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WritePng(photos_.File(kNames[i]), Photo(i)));
  }

  // A picture's own show: --picture PHOTO with the one key.
  Capture OwnShow(const std::string& photo, uint64_t key) {
    std::string capture = run_.File("own.raw");
    ProgramResult result = RunProgram(
        KORVELIN_BINARY, run_.Path(),
        {"--headless", "--picture", photo, "--key-at", std::to_string(key), "--capture", capture});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadCapture(capture);
  }

  // The run with these arguments and --turns 1, a key at key; its capture in capture.
  ProgramResult InTurn(std::vector<std::string> args, uint64_t key, Capture& capture) {
    std::string path = run_.File("turns.raw");
    args.insert(args.end(),
                {"--headless", "--turns", "1", "--key-at", std::to_string(key), "--capture", path});
    ProgramResult result = RunProgram(KORVELIN_BINARY, run_.Path(), args);
    capture = ReadCapture(path);
    return result;
  }

  // The own shows of these photos, each to the end of its turn, and then the own show of `then`
  // with a key early in its path, as the run in turn with a key there shows them.
  Capture Expected(const std::vector<std::string>& order, const std::string& then, uint64_t& key) {
    Capture expected;
    for (const std::string& photo : order) {
      Capture own = OwnShow(photos_.File(photo), kKeyInFirstTurn);
      expected.insert(expected.end(), own.begin(), own.end());
    }
    constexpr uint64_t kEarly = 100;
    key = expected.size() + kEarly;
    Capture again = OwnShow(photos_.File(then), kEarly);
    expected.insert(expected.end(), again.begin(), again.end());
    return expected;
  }

  static constexpr const char* kNames[] = {"a.png", "b.png", "c.png"};
  Folder photos_, run_;
};

TEST_F(PicturesInTurn, ThreePhotosShowInOrderAndBackToTheFirstUntilTheKey) {
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "b.png", "c.png"}, "a.png", key);
  Capture capture;
  ProgramResult result = InTurn({"--picture", photos_.File("a.png"), "--picture",
                                 photos_.File("b.png"), "--picture", photos_.File("c.png")},
                                key, capture);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, ClosingOutput());  // once, at the end
  ASSERT_EQ(capture.size(), expected.size());
  EXPECT_TRUE(capture == expected);
  for (const Retrace& retrace : capture) ASSERT_TRUE(retrace.graphics);  // no text mode between
}

TEST_F(PicturesInTurn, AFolderShowsItsPhotosInTheOrderOfTheirNames) {
  // The photos written out of order, beside a file that is no photo and a hidden one.
  Folder folder;
  for (const char* name : {"c.png", "a.png", "b.png"}) {
    WriteBytes(folder.File(name), ReadBytes(photos_.File(name)));
  }
  WriteBytes(folder.File("notes.txt"), {'h', 'i', '\n'});
  WriteBytes(folder.File(".0.png"), ReadBytes(photos_.File("c.png")));
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "b.png", "c.png"}, "a.png", key);
  Capture capture;
  ProgramResult result = InTurn({"--picture", folder.Path()}, key, capture);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(capture == expected);
}

TEST_F(PicturesInTurn, AFolderWithTheShowsFilesIsOnePictureAmongThem) {
  // Its picture file short: what it leaves of the picture is black, as in its own show, not
  // what the picture before left there. Its names in any case, as a FAT disk gives them.
  std::vector<uint8_t> palette(768), picture(40000);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7 % 64);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i / 320 + i % 7);
  std::filesystem::create_directory(photos_.File("pair"));
  WriteBytes(photos_.File("pair/KORVELIN.PAL"), palette);
  WriteBytes(photos_.File("pair/KORVELIN.BIN"), picture);
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "pair", "a.png"}, "pair", key);
  for (const char* names : {"upper", "lower"}) {
    SCOPED_TRACE(names);
    Folder pair;
    bool lower = std::string(names) == "lower";
    WriteBytes(pair.File(lower ? "korvelin.pal" : "KORVELIN.PAL"), palette);
    WriteBytes(pair.File(lower ? "korvelin.bin" : "KORVELIN.BIN"), picture);
    Capture capture;
    ProgramResult result =
        InTurn({"--picture", photos_.File("a.png"), "--picture", pair.Path()}, key, capture);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(capture == expected);
    // Alone, it is the show's folder, as the current one is.
    Capture alone = OwnShow(pair.Path(), kKeyInFirstTurn);
    EXPECT_TRUE(alone == OwnShow(photos_.File("pair"), kKeyInFirstTurn));
  }
}

TEST_F(PicturesInTurn, APictureThatFailsOnceIsShownAtItsNextTurn) {
  // b cannot be read as the run begins, and can by its next turn: the gate, a FIFO tried after
  // it, is opened only once b has been tried.
  std::string broken = photos_.File("b.png"), good = run_.File("b.png");
  WriteBytes(good, ReadBytes(broken));
  WriteBytes(broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
  std::string gate = photos_.File("c.fifo");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  uint64_t key = 0;
  // b is made for its own show from its good copy.
  WriteBytes(photos_.File("b-good.png"), ReadBytes(good));
  Capture expected = Expected({"a.png", "c.png", "a.png", "b-good.png"}, "c.png", key);
  std::thread writer = GateFifo(gate, ReadBytes(photos_.File("c.png")),
                                [&] { WriteBytes(broken, ReadBytes(good)); });
  Capture capture;
  ProgramResult result = InTurn(
      {"--picture", photos_.File("a.png"), "--picture", broken, "--picture", gate}, key, capture);
  writer.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(capture == expected);
  EXPECT_EQ(result.err.find("korvelin: cannot read " + broken), 0u) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;  // once
}

TEST_F(PicturesInTurn, AFolderIsListedAgainAtEachPass) {
  // While the gate is made, a.png leaves the folder and b.png comes: the next pass shows b and
  // never a, without a word for a.
  Folder folder;
  WriteBytes(folder.File("a.png"), ReadBytes(photos_.File("a.png")));
  std::string gate = photos_.File("c.fifo");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "c.png", "b.png"}, "c.png", key);
  std::thread writer = GateFifo(gate, ReadBytes(photos_.File("c.png")), [&] {
    std::filesystem::remove(folder.File("a.png"));
    WriteBytes(folder.File("b.png"), ReadBytes(photos_.File("b.png")));
  });
  Capture capture;
  ProgramResult result = InTurn({"--picture", folder.Path(), "--picture", gate}, key, capture);
  writer.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(capture == expected);
}

TEST_F(PicturesInTurn, FilesOfAFolderThatCannotBeReadAreNamedWithTheReasonOnce) {
  Folder folder;
  WriteBytes(folder.File("a.png"), ReadBytes(photos_.File("a.png")));
  WriteBytes(folder.File("b.png"), ReadBytes(photos_.File("b.png")));
  ASSERT_EQ(symlink("loop.png", folder.File("loop.png").c_str()), 0);
  ASSERT_EQ(symlink("gone.png", folder.File("dangling.png").c_str()), 0);
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "b.png", "a.png"}, "b.png", key);
  Capture capture;
  ProgramResult result = InTurn({"--picture", folder.Path()}, key, capture);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(capture == expected);
  // Once each, though the folder was listed again at each pass.
  EXPECT_EQ(result.err, "korvelin: cannot read " + folder.File("dangling.png") +
                            ": No such file or directory\nkorvelin: cannot read " +
                            folder.File("loop.png") + ": Too many levels of symbolic links\n");
}

TEST_F(PicturesInTurn, TheTurnoverNeverWaitsForTheNextPicture) {
  // The next picture a FIFO that no one writes yet: the turnover says so at once, each time,
  // and gives the picture once it is made.
  std::string gate = photos_.File("c.fifo");
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  Options options;
  options.pictures = {photos_.File("a.png"), gate};
  PictureList list(options, ListPictures(options.pictures), {});
  DriveFiles first;
  ASSERT_EQ(list.First(first), 0);
  DosDrive drive(run_.Path());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.GiveNext(drive));
  std::thread writer = GateFifo(gate, ReadBytes(photos_.File("c.png")), [] {});
  EXPECT_TRUE(Eventually([&] { return list.GiveNext(drive); }, std::chrono::seconds(60)));
  writer.join();
  EXPECT_GE(drive.Open("KORVELIN.BIN"), 0);
}

TEST(PictureFolder, AFolderThatCannotBeReadSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "every folder can be read by root";
  Folder folder, run;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0), 0);
  ProgramResult result = RunProgram(KORVELIN_BINARY, run.Path(),
                                    {"--headless", "--key-at", "0", "--picture", folder.Path()});
  chmod(folder.Path().c_str(), 0700);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "korvelin: cannot read the folder " + folder.Path() + ": Permission denied\n");
}

TEST_F(PicturesInTurn, APhotoThatCannotBeReadIsNamedOnceAndSkipped) {
  WriteBytes(photos_.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  uint64_t key = 0;
  // a, b, a and b again: the second round passes the broken photo without a word.
  Capture expected = Expected({"a.png", "b.png", "a.png"}, "b.png", key);
  Capture capture;
  ProgramResult result = InTurn({"--picture", photos_.File("a.png"), "--picture",
                                 photos_.File("broken.png"), "--picture", photos_.File("b.png")},
                                key, capture);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(capture == expected);
  EXPECT_NE(result.err.find("broken.png"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_EQ(result.out, ClosingOutput());
}

TEST_F(PicturesInTurn, APhotoFromAFifoIsReadOnceAndShownEachRound) {
  std::string fifo = photos_.File("b.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // One writer, once: a second read of the FIFO would wait for ever.
  std::thread writer([&] {
    std::vector<uint8_t> photo = ReadBytes(photos_.File("b.png"));
    int out = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) return;
    for (size_t at = 0; at < photo.size();) {
      ssize_t n = write(out, photo.data() + at, photo.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    close(out);
  });
  uint64_t key = 0;
  Capture expected = Expected({"a.png", "b.png", "a.png"}, "b.png", key);
  Capture capture;
  ProgramResult result =
      InTurn({"--picture", photos_.File("a.png"), "--picture", fifo}, key, capture);
  writer.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(capture == expected);
}

TEST_F(PicturesInTurn, AKeyInTheFadeBetweenPicturesEndsTheShowThere) {
  Capture own = OwnShow(photos_.File("a.png"), kKeyInFirstTurn);
  Capture capture;
  // A key as the fade to black begins: the run ends at its end, and the next picture never
  // starts.
  ProgramResult result =
      InTurn({"--picture", photos_.File("a.png"), "--picture", photos_.File("b.png")},
             own.size() - 100, capture);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, ClosingOutput());
  EXPECT_TRUE(capture == own);
}

TEST_F(PicturesInTurn, WhenNoneCanBeReadTheRunEndsAsForOnePhoto) {
  WriteBytes(photos_.File("broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  Folder empty;
  ProgramResult result = RunProgram(
      KORVELIN_BINARY, run_.Path(),
      {"--headless", "--key-at", "0", "--picture", photos_.File("broken.png"), "--picture",
       photos_.File("missing.jpg"), "--picture", empty.Path(), "--record", "show.gif"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");  // the show never started
  for (const std::string& named :
       {std::string("broken.png"), std::string("missing.jpg"), "no photos in " + empty.Path()}) {
    EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
  }
  EXPECT_EQ(NamesIn(run_.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace convert_test
