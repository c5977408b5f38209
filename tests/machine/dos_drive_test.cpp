// The DOS file services: names without regard to case, only regular files, short reads.
#include "machine/dos_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

TEST(DosDrive, MatchesNamesWithoutRegardToCase) {
  TempFolder folder;
  folder.Write("korvelin.pal", {1, 2, 3});
  DosDrive drive(folder.Path());
  int16_t handle = drive.Open("KORVELIN.PAL");
  ASSERT_GE(handle, 0);
  uint8_t buffer[5] = {9, 9, 9, 9, 9};
  drive.Read(handle, buffer, 5);
  EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 5)), (std::vector<uint8_t>{1, 2, 3, 9, 9}));
  drive.Close(handle);
  EXPECT_LT(drive.Open("KORVELIN.BIN"), 0);
}

TEST(DosDrive, RefusesWhatIsNotARegularFile) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("A.PAL"));
  ASSERT_EQ(mkfifo(folder.File("B.PAL").c_str(), 0600), 0);
  DosDrive drive(folder.Path());
  EXPECT_LT(drive.Open("A.PAL"), 0);
  EXPECT_LT(drive.Open("B.PAL"), 0);  // returns at once: no writer is needed
  EXPECT_LT(DosDrive("/dev").Open("null"), 0);
}

TEST(DosDrive, BadHandlesAreIgnored) {
  DosDrive drive;
  uint8_t byte = 5;
  drive.Read(-1, &byte, 1);
  drive.Read(99, &byte, 1);
  drive.Close(4);
  EXPECT_EQ(byte, 5);
}

TEST(DosDrive, FilesInMemoryComeBeforeTheFolderAndReadInPieces) {
  TempFolder folder;
  folder.Write("KORVELIN.PAL", {7, 7, 7});
  folder.Write("OTHER.BIN", {8});
  DosDrive drive(folder.Path());
  drive.AddFile("KORVELIN.PAL", {1, 2, 3, 4, 5});
  int16_t handle = drive.Open("korvelin.pal");
  ASSERT_GE(handle, 0);
  uint8_t buffer[4] = {9, 9, 9, 9};
  drive.Read(handle, buffer, 2);
  EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 4)), (std::vector<uint8_t>{1, 2, 9, 9}));
  drive.Read(handle, buffer, 4);  // three bytes are left: the fourth stays as it was
  EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 4)), (std::vector<uint8_t>{3, 4, 5, 9}));
  drive.Read(handle, buffer, 4);
  EXPECT_EQ((std::vector<uint8_t>(buffer, buffer + 4)), (std::vector<uint8_t>{3, 4, 5, 9}));
  drive.Close(handle);
  // Opened again, it reads from the start; the folder's other files are still there.
  handle = drive.Open("KORVELIN.PAL");
  drive.Read(handle, buffer, 1);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_GE(drive.Open("OTHER.BIN"), 0);
}
