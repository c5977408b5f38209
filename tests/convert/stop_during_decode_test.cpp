// A stop signal while a photo of the largest size allowed is being decoded ends the program then,
// not once the decode is done: korvelin-convert and korvelin --picture alike.
#include <gtest/gtest.h>
#include <png.h>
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

// 10000 x 10000 pixels, the most allowed, of a soft gradient: a small file, a long decode. A PNG,
// which no decoder can shrink as it reads (a JPEG is read at an eighth of its size).
bool WriteLargestPng(const std::string& path) {
  constexpr int kSide = 10000;
  static_assert(1LL * kSide * kSide <= photo_limits::kMaxPixels);
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(kSide) * 3);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        row[size_t(x) * 3] = uint8_t(x / 40);
        row[size_t(x) * 3 + 1] = uint8_t(y / 40);
        row[size_t(x) * 3 + 2] = 128;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return fclose(out) == 0 && written;
}

// How long the run took, from start to end, or from the signal to its end.
double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

}  // namespace

TEST(StopDuringDecodeTest, AStopEndsTheDecodeOfTheLargestPhoto) {
  Folder folder;
  ASSERT_TRUE(WriteLargestPng(folder.File("large.png")));
  const std::vector<std::string> convert = {KORVELIN_CONVERT_BINARY, "--out", ".", "large.png"};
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
      {"korvelin-convert", {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "large.png"}},
      {"korvelin --picture",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out/show.raw", "--picture",
        "large.png"}},
      {"korvelin with pictures in turn",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out/show.raw", "--picture",
        "large.png", "--picture", "large.png"}},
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
