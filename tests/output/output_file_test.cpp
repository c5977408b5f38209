// The shared output writer on its own: what it creates beside the target, the names it takes,
// and links, planted or asked for.
#include "platform/host/output/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
