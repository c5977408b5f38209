// The shared output writer on its own: what it creates beside the target, the names it takes,
// and links, planted or asked for.
#include "output/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/placing.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Entries(const TempFolder& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    (void)entry;
    ++count;
  }
  return count;
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  OutputFile file;
  return file.Open(path, error) && file.Write(text.data(), text.size(), error) &&
         file.Commit(error);
}

}  // namespace

// A link planted where the temporary file once had a predictable name, NAME.part.PID, is never
// written through, and the temporary file is a new file of its own.
TEST(OutputFile, NeverWritesThroughALinkPlantedBesideTheTarget) {
  TempFolder folder;
  folder.Write("victim", {'v'});
  std::string planted = folder.File("out.raw.part." + std::to_string(getpid()));
  ASSERT_EQ(symlink(folder.File("victim").c_str(), planted.c_str()), 0);

  OutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(folder.File("out.raw"), error)) << error;
  struct stat temporary;
  ASSERT_EQ(lstat(file.TemporaryPath().c_str(), &temporary), 0);
  EXPECT_TRUE(S_ISREG(temporary.st_mode));
  EXPECT_EQ(temporary.st_nlink, 1u);
  ASSERT_TRUE(file.Write("new", 3, error) && file.Commit(error)) << error;

  EXPECT_EQ(Contents(folder.File("victim")), "v");
  EXPECT_EQ(Contents(folder.File("out.raw")), "new");
  EXPECT_FALSE(IsLink(folder.File("out.raw")));
}

// Every name the file system takes, up to NAME_MAX bytes, and nothing left beside it.
TEST(OutputFile, TakesEveryNameUpToTheLongest) {
  for (size_t length : {size_t{1}, size_t{200}, size_t{254}, size_t{NAME_MAX}}) {
    SCOPED_TRACE(length);
    TempFolder folder;
    std::string path = folder.File(std::string(length, 'n'));
    std::string error;
    ASSERT_TRUE(WriteWhole(path, "whole", error)) << error;
    EXPECT_EQ(Contents(path), "whole");
    EXPECT_EQ(Entries(folder), 1u);
  }
}

// A link to a file is written through: the file it leads to gets the new contents, the link
// stays a link.
TEST(OutputFile, ALinkToAFileIsWrittenThroughAndStays) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("elsewhere"));
  folder.Write("elsewhere/real", {'o', 'l', 'd'});
  ASSERT_EQ(symlink("elsewhere/real", folder.File("link").c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteWhole(folder.File("link"), "new", error)) << error;
  EXPECT_TRUE(IsLink(folder.File("link")));
  EXPECT_EQ(Contents(folder.File("elsewhere/real")), "new");
}

// What cannot be an output is refused at once, naming it, with nothing made.
TEST(OutputFile, RefusesAFolderALinkToNothingAndALinkLoop) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  ASSERT_EQ(symlink("missing", folder.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", folder.File("loop").c_str()), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"sub", "it is a folder"}, {"dangling", "a link to nothing"}, {"loop", "it is a link loop"}};
  for (const auto& [name, why] : cases) {
    OutputFile file;
    std::string error;
    EXPECT_FALSE(file.Open(folder.File(name), error)) << name;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  EXPECT_EQ(Entries(folder), 3u);
}

// A replaced file keeps its permissions, but never a set-ID bit.
TEST(OutputFile, AReplacedFileKeepsItsPermissions) {
  const std::pair<mode_t, mode_t> cases[] = {{0600, 0600}, {0640, 0640}, {04755, 0755}};
  for (const auto& [before, after] : cases) {
    TempFolder folder;
    std::ofstream(folder.File("out")) << "old";
    ASSERT_EQ(chmod(folder.File("out").c_str(), before), 0);
    std::string error;
    ASSERT_TRUE(WriteWhole(folder.File("out"), "new", error)) << error;
    struct stat info;
    ASSERT_EQ(stat(folder.File("out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, after) << std::oct << before;
    EXPECT_EQ(Contents(folder.File("out")), "new");
  }
}

// And its owner and group, where this process may give a file away.
TEST(OutputFile, AReplacedFileKeepsItsOwner) {
  constexpr uid_t kSomeoneElse = 4321;
  TempFolder folder;
  std::ofstream(folder.File("out")) << "old";
  if (chown(folder.File("out").c_str(), kSomeoneElse, kSomeoneElse) != 0) {
    GTEST_SKIP() << "this process may not give a file away (not root)";
  }
  std::string error;
  ASSERT_TRUE(WriteWhole(folder.File("out"), "new", error)) << error;
  struct stat info;
  ASSERT_EQ(stat(folder.File("out").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kSomeoneElse);
  EXPECT_EQ(info.st_gid, kSomeoneElse);
}

// Several files placed together: when one cannot be placed, the others are taken back and the
// old files are as they were.
TEST(OutputFile, PlacedTogetherOrNotAtAll) {
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replacing" : "not replacing");
    TempFolder folder;
    std::ofstream(folder.File("a")) << "old a";
    {
      OutputFile files[3];
      std::string error;
      for (const char* name : {"a", "b", "c"}) {
        OutputFile& file = files[*name - 'a'];
        ASSERT_TRUE(file.Open(folder.File(name), error) && file.Write("new", 3, error) &&
                    file.Close(error))
            << error;
      }
      // What has appeared where the last one goes since it was written: a folder, which is
      // never moved, or a file, which only a replacing run replaces.
      if (replace) {
        std::filesystem::create_directory(folder.File("c"));
      } else {
        std::ofstream(folder.File("c")) << "old c";
      }
      EXPECT_FALSE(output::PlaceTogether({&files[1], &files[0], &files[2]}, replace, error));
      EXPECT_EQ(Contents(folder.File("a")), "old a");
      EXPECT_FALSE(std::filesystem::exists(folder.File("b")));
    }
    // The temporary files went with their writers: only what was there before is left.
    EXPECT_EQ(Entries(folder), 2u);
  }
}
