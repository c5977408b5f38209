// Bad use that each program names in plain words, and exit codes that agree across the formats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the built programs with arguments they should turn down, or with a retrace limit of 0, and
// checks the exit code, the words on standard error and what is left in the folder. The table in
// the test drives it: a case gets a fresh temporary folder with the same five entries, so no case
// sees another's files. Cases that need ffmpeg are passed over when this probe does not exit with
// 0.
bool FfmpegInstalled() {
  return system("ffmpeg -version >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(ProgramMessages, SayWhatIsWrongAndWriteNothing) {
  struct Case {
    const char* binary;
    std::vector<std::string> args;
    int exitCode;
    const char* message;
    bool needsFfmpeg = false;
  };
  const Case cases[] = {
      {KORVELIN_BINARY, {"photo.png"}, 2, "use --picture photo.png"},
      {KORVELIN_BINARY,
       {"--headless", "--key-at", "0", "--capture", "a.raw", "--capture", "b.raw"},
       2,
       "option --capture is given twice"},
      {KORVELIN_CONVERT_BINARY,
       {"--fit", "cover", "--fit", "stretch", "in.png"},
       2,
       "option --fit is given twice"},
      {KORVELIN_SHOT_BINARY,
       {"--width", "320", "--width=640", "show.raw", "1=a.png"},
       2,
       "option --width is given twice"},
      {KORVELIN_CONVERT_BINARY, {"--preview", ".", "in.png"}, 2, "--preview . is a folder"},
      {KORVELIN_CONVERT_BINARY, {"--preview", "pal.png", "in.png"}, 2, "would replace"},
      {KORVELIN_CONVERT_BINARY, {"--force", "--preview", "bin.png", "in.png"}, 2, "would replace"},
      {KORVELIN_BINARY,
       {"--sample", "--headless", "--max-retraces", "0", "--record", "none.gif"},
       3,
       "--max-retraces 0"},
      {KORVELIN_BINARY,
       {"--sample", "--headless", "--max-retraces", "0", "--record", "none.mkv"},
       3,
       "--max-retraces 0",
       true},
      {KORVELIN_BINARY,
       {"--sample", "--headless", "--max-retraces", "0", "--record", "none.webm"},
       3,
       "--max-retraces 0",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    if (c.needsFfmpeg && !FfmpegInstalled()) continue;
    TempFolder folder;
    std::filesystem::copy_file(KORVELIN_SMALL_PNG, folder.File("in.png"));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 1));
    folder.Write("show.raw", RandomBytes(64769, 2));
    // Links to the show's files that the converter is about to write, one there and one not.
    ASSERT_EQ(symlink("KORVELIN.PAL", folder.File("pal.png").c_str()), 0);
    // The ./ spells the target differently from the plain name, so comparing link text with
    // KORVELIN.BIN would not find the clash.
    ASSERT_EQ(symlink("./KORVELIN.BIN", folder.File("bin.png").c_str()), 0);
    ProgramResult result = RunProgram(c.binary, folder.Path(), c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Nothing is written, but the recording of a run that --max-retraces stops.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      (void)entry;
      ++entries;
    }
    // in.png, KORVELIN.BIN, show.raw and the two links make five; exit code 3 adds the recording.
    // The dangling pal.png counts too, as the iterator lists names without following them.
    EXPECT_EQ(entries, c.exitCode == 3 ? 6u : 5u);
    // The count cannot show a file overwritten in place, so the bytes are compared as well.
    EXPECT_EQ(folder.Read("KORVELIN.BIN"), RandomBytes(64000, 1));
  }
}
