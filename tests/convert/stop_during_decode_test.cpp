// A stop signal while a photo of the largest size allowed is being decoded ends the program then,
// not once the decode is done: korvelin-convert and korvelin --picture alike.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <signal.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "picture/photo_limits.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/started_program.h"

namespace convert_test {
namespace {

using Clock = std::chrono::steady_clock;

// 10000 x 10000 pixels, the most allowed, of a soft gradient: a small file, a long decode.
bool WriteLargestJpeg(const std::string& path) {
  constexpr int kSide = 10000;
  static_assert(1LL * kSide * kSide <= photo_limits::kMaxPixels);
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 50, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(kSide) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < kSide; ++x) {
      row[size_t(x) * 3] = uint8_t(x / 40);
      row[size_t(x) * 3 + 1] = uint8_t(info.next_scanline / 40);
      row[size_t(x) * 3 + 2] = 128;
    }
    JSAMPROW rows = row.data();
    jpeg_write_scanlines(&info, &rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return fclose(out) == 0;
}

// How long the run took, from start to end, or from the signal to its end.
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

TEST(StopDuringDecodeTest, AStopEndsTheDecodeOfTheLargestPhoto) {
  Folder folder;
  ASSERT_TRUE(WriteLargestJpeg(folder.File("large.jpg")));
  const std::vector<std::string> convert = {KORVELIN_CONVERT_BINARY, "--out", ".", "large.jpg"};
  // The whole conversion, undisturbed: what a stop that waited for the decode would take.
  Clock::time_point started = Clock::now();
  ASSERT_EQ(WaitForProgram(StartProgram({folder.Path(), convert, -1, -1, "", {}})), 0);
  double whole = Seconds(started);
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    int exitCode = 130;  // with its message; 0 with none
  };
  const Case cases[] = {
      {"korvelin-convert", {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "large.jpg"}},
      {"korvelin --picture",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out/show.raw", "--picture",
        "large.jpg"}},
      {"korvelin with pictures in turn",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out/show.raw", "--picture",
        "large.jpg", "--picture", "large.jpg"}},
      // A screensaver has no outputs: stopped at any moment, it ends well and says nothing.
      {"korvelin as a screensaver",
       {KORVELIN_BINARY, "--window-id", "1", "--picture", "large.jpg"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directory(folder.File("out"));
    std::string err = folder.Path() + ".err";
    pid_t child = StartProgram({folder.Path(), c.argv, -1, -1, err, {}});
    // 50 ms into the decode: the reading takes far less processor time than that.
    ASSERT_TRUE(Eventually([&] { return ProcessorTime(child) >= std::chrono::milliseconds(50); }));
    Clock::time_point sent = Clock::now();
    kill(child, SIGTERM);
    EXPECT_EQ(WaitForProgram(child), c.exitCode) << FileText(err);
    bool said = FileText(err).find(": interrupted; ") != std::string::npos;
    EXPECT_EQ(said, c.exitCode != 0) << FileText(err);
    if (c.exitCode == 0) {
      EXPECT_EQ(FileText(err), "");
    }
    // Well before the decode could have ended; bench/stop-times measures how soon.
    EXPECT_LT(Seconds(sent), whole / 2) << "the whole conversion took " << whole << " s";
    EXPECT_EQ(NamesIn(folder.File("out")), std::vector<std::string>{});
    unlink(err.c_str());
  }
}

}  // namespace convert_test
