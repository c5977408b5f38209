// korvelin-shot: a retrace of a capture as a PNG at the 4:3 shape, every screen pixel's middle
// in its exact colour, a clear error with no file for a retrace the capture lacks or a name
// that clashes, and devices and FIFOs written directly.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/record/recording_decode.h"
#include "tests/support/capture_file.h"
#include "tests/support/run_program.h"
#include "tests/support/special_files.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Forks and runs korvelin-shot with args, giving back the exit code WaitForProgram reports, with
// kHangLimit as the limit on the wait.
int RunShot(const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv = {const_cast<char*>(KORVELIN_SHOT_BINARY)};
    // The pointers borrow from args, which outlives the execv call; execv needs the list to end in
    // a null pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(KORVELIN_SHOT_BINARY, argv.data());
    // Reached only when execv fails. _exit keeps the child from running on into the tests as a
    // second copy of the test program.
    _exit(127);
  }
  return WaitForProgram(child, kHangLimit);
}

// GoogleTest makes a new fixture for each test, so each has a folder and a capture of its own.
class Screenshot : public testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("KORVELIN.PAL", RandomBytes(768, 21, 63));
    folder_.Write("KORVELIN.BIN", RandomBytes(64000, 22));
    ProgramResult result = RunKorvelin(
        folder_.Path(), {"--headless", "--key-at", "300", "--capture", folder_.File("c.raw")});
    // A fatal failure here keeps the test body from running without a capture.
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  TempFolder folder_;
};

}  // namespace

TEST_F(Screenshot, ShowsEachScreenPixelAsABlockAtFourToThree) {
  CaptureFile capture(folder_.File("c.raw"));
  // Across, a screen pixel takes a whole 3, 4 or 2 columns; down, it takes 3.6, 4.8 or 2.4 rows.
  // Block edges can therefore fall inside a row, which is why only the middles are compared.
  for (int width : {960, 1280, 640}) {
    SCOPED_TRACE(width);
    std::string png = folder_.File("shot.png");
    ASSERT_EQ(RunShot({"--width", std::to_string(width), folder_.File("c.raw"), "400=" + png}), 0);
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels fixes the step at 3 bytes a pixel, whatever channels reports the file
    // to hold.
    std::unique_ptr<uint8_t, void (*)(void*)> pixels(stbi_load(png.c_str(), &w, &h, &channels, 3),
                                                     stbi_image_free);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, width * 3 / 4);
    std::vector<uint8_t> expected = RecordRgb(capture.Retrace(400));
    size_t wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // The middle of screen row y is (y + 1/2) * h / 200, written in whole numbers. At 960x720,
        // row 0 gives 720 / 400 = 1 and column 319 gives 639 * 960 / 640 = 958, the middle of
        // columns 957 to 959. The row must be rounded down before it is multiplied by w, or the
        // offset would land partway along a row.
        const uint8_t* at = pixels.get() + 3 * ((2 * y + 1) * h / 400 * w + (2 * x + 1) * w / 640);
        wrong += memcmp(at, &expected[3 * (y * 320 + x)], 3) != 0;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// --size: the 4:3 screen as large as fits, centred, the rest black; at 1200x630 the screen is
// 840 wide, every screen pixel's middle still exact.
TEST_F(Screenshot, FitsTheScreenIntoAnySizeOnBlack) {
  CaptureFile capture(folder_.File("c.raw"));
  struct Case {
    // The inner screen is inner wide and three quarters of that high. For 1200x630 the height
    // limits it: 630 * 4 / 3 = 840, leaving (1200 - 840) / 2 = 180 on the left. For 192x192 the
    // width does: 144 rows, with 24 above.
    int width, height, left, top, inner;
  };
  for (Case c : {Case{1200, 630, 180, 0, 840}, Case{192, 192, 0, 24, 192}}) {
    SCOPED_TRACE(c.width);
    std::string png = folder_.File("sized.png");
    std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_EQ(RunShot({"--size", size, folder_.File("c.raw"), "400=" + png}), 0);
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> pixels(stbi_load(png.c_str(), &w, &h, &channels, 3),
                                                     stbi_image_free);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);
    int innerHeight = c.inner * 3 / 4;
    size_t lit = 0, litOutside = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* at = pixels.get() + 3 * (y * w + x);
        bool inside = x >= c.left && x < c.left + c.inner && y >= c.top && y < c.top + innerHeight;
        bool black = at[0] == 0 && at[1] == 0 && at[2] == 0;
        (inside ? lit : litOutside) += !black;
      }
    }
    EXPECT_EQ(litOutside, 0u);
    // Half is enough to show that the screen was drawn; a picture may hold black pixels of its
    // own, so not every pixel can be asked for.
    EXPECT_GT(lit, static_cast<size_t>(c.inner * innerHeight / 2));
    // At 192 columns for 320 screen pixels, several share one column and have no exact colour to
    // compare.
    if (c.inner < 640) continue;
    std::vector<uint8_t> expected = RecordRgb(capture.Retrace(400));
    size_t wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // The same middles as in the test above, moved by the border: screen pixel 0,0 is looked
        // up at row 630 / 400 = 1 and column 180 + 840 / 640 = 181.
        int py = c.top + (2 * y + 1) * innerHeight / 400, px = c.left + (2 * x + 1) * c.inner / 640;
        wrong += memcmp(pixels.get() + 3 * (py * w + px), &expected[3 * (y * 320 + x)], 3) != 0;
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
  EXPECT_EQ(RunShot({"--size", "15x200", folder_.File("c.raw"), "1=" + folder_.File("s.png")}), 2);
}

TEST_F(Screenshot, RefusesARetraceTheCaptureLacks) {
  // The key at 300 ends the show after 552 retraces.
  EXPECT_EQ(RunShot({folder_.File("c.raw"), "553=" + folder_.File("late.png")}), 4);
  // Retraces count from 1, so 0 is a bad request (2), while 553 is a well-formed one that this
  // capture cannot meet (4).
  EXPECT_EQ(RunShot({folder_.File("c.raw"), "0=" + folder_.File("zero.png")}), 2);
  EXPECT_EQ(RunShot({folder_.File("KORVELIN.BIN"), "1=" + folder_.File("bin.png")}), 4);
  for (const char* name : {"late.png", "zero.png", "bin.png"}) {
    EXPECT_FALSE(std::filesystem::exists(folder_.File(name))) << name;
  }
}

namespace {

// Sorted, because directory_iterator gives names in no set order and the lists are compared whole.
std::vector<std::string> NamesIn(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A late bad request, a picture over the capture or the same picture twice: refused before any
// picture is written, and the capture stays as it was.
TEST_F(Screenshot, ChecksEveryRequestBeforeWritingAny) {
  struct Case {
    const char* name;
    std::vector<std::string> shots;
    int exitCode;
  };
  // The good request comes first, so a.png would be left behind if pictures were written as
  // requests are checked. The last case spells one path in two ways, which comparing the text of
  // the names would not catch.
  const Case cases[] = {
      {"a retrace past the end after a good one",
       {"400=" + folder_.File("a.png"), "553=" + folder_.File("late.png")},
       4},
      {"the capture itself", {"1=" + folder_.File("c.raw")}, 2},
      {"one picture twice", {"1=" + folder_.File("x.png"), "2=" + folder_.Path() + "/./x.png"}, 2},
  };
  // Taken once for all the cases, which share the folder: a file left by one also fails those
  // after it.
  std::vector<std::string> before = NamesIn(folder_);
  std::vector<uint8_t> capture = folder_.Read("c.raw");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {folder_.File("c.raw")};
    args.insert(args.end(), c.shots.begin(), c.shots.end());
    EXPECT_EQ(RunShot(args), c.exitCode);
    EXPECT_EQ(NamesIn(folder_), before);
    EXPECT_EQ(folder_.Read("c.raw"), capture);
  }
}

TEST_F(Screenshot, WritesToADeviceOrAFifoDirectly) {
  // The reader comes before the run, since opening a FIFO for writing normally waits until someone
  // has it open for reading.
  FifoReader fifo(folder_.File("pipe"));
  EXPECT_EQ(RunShot({folder_.File("c.raw"), "400=" + folder_.File("pipe")}), 0);
  EXPECT_EQ(fifo.Bytes().substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Still a FIFO: a finished file renamed over the name would have replaced it.
  EXPECT_TRUE(IsFifo(folder_.File("pipe")));
  // Making a device node usually needs privileges, so the skip comes after the FIFO checks have
  // run.
  if (!MakeCharacterDevice(folder_.File("null"), 1, 3)) GTEST_SKIP() << "no device nodes here";
  EXPECT_EQ(RunShot({folder_.File("c.raw"), "400=" + folder_.File("null")}), 0);
  EXPECT_TRUE(IsCharacterDevice(folder_.File("null")));
}
