// A recording that cannot be made is reported, ends the run with an error and leaves no file,
// whole or partial, behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

// Stand-ins for ffmpeg: one that ends at once, one that reads every frame, leaves a partial
// file where it was told to write and fails.
constexpr char kEndsAtOnce[] = "#!/bin/sh\nexit 1\n";
constexpr char kFailsAtTheEnd[] =
    "#!/bin/sh\n/bin/cat >/dev/null\nfor a; do out=$a; done\n"
    "echo partial >\"${out#file:}\"\nexit 1\n";
// Stand-ins for an ffmpeg that says it succeeded: one that writes nothing, one that reports the
// error a full disk gives at the very end.
constexpr char kWritesJunk[] =
    "#!/bin/sh\n/bin/cat >/dev/null\nfor a; do out=$a; done\necho junk >\"${out#file:}\"\nexit 0\n";
constexpr char kWritesNothing[] = "#!/bin/sh\n/bin/cat >/dev/null\nexit 0\n";
constexpr char kTrailerFails[] =
    "#!/bin/sh\n/bin/cat >/dev/null\nfor a; do out=$a; done\necho partial >\"${out#file:}\"\n"
    "echo \"Error writing trailer of $out: No space left on device\" >&2\nexit 0\n";

struct ErrorCase {
  const char* name;
  const char* record;      // the --record name, relative to the folder
  const char* path;        // PATH for the run, or null for the test's own
  const char* fakeFfmpeg;  // script installed as bin/ffmpeg, or null
  bool needsFfprobe;       // the real ffprobe is linked into bin, or the case is skipped
  int exitCode;
  const char* message;
};

void InstallFakeFfmpeg(const TempFolder& folder, const char* script) {
  std::filesystem::create_directory(folder.File("bin"));
  std::ofstream(folder.File("bin/ffmpeg")) << script;
  chmod(folder.File("bin/ffmpeg").c_str(), 0755);
}

std::set<std::string> FolderNames(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Sets PATH for the programs this test starts, and puts it back.
class ScopedPath {
 public:
  explicit ScopedPath(const char* path) : had_(getenv("PATH") != nullptr) {
    if (had_) old_ = getenv("PATH");
    if (path != nullptr) setenv("PATH", path, 1);
  }
  ~ScopedPath() { had_ ? setenv("PATH", old_.c_str(), 1) : unsetenv("PATH"); }

 private:
  bool had_;
  std::string old_;
};

}  // namespace

TEST(RecordingErrors, ReportedWithNoFileLeft) {
  const ErrorCase cases[] = {
      {"unknown kind", "show.avi", nullptr, nullptr, false, 2, "the name must end in .gif"},
      {"no extension", "gif", nullptr, nullptr, false, 2, "the name must end in .gif"},
      {"gif in a missing folder", "nowhere/show.gif", nullptr, nullptr, false, 4, "cannot write"},
      {"webp in a missing folder", "nowhere/show.webp", nullptr, nullptr, false, 4, "cannot write"},
      {"mp4 in a missing folder", "nowhere/show.mp4", nullptr, nullptr, false, 4, "cannot write"},
      {"no ffmpeg on PATH", "show.mp4", "", nullptr, false, 4, "the ffmpeg program was not found"},
      {"ffmpeg ends at once", "show.mp4", "bin", kEndsAtOnce, false, 4,
       "ffmpeg failed (exit status 1)"},
      {"ffmpeg fails at the end", "show.webm", "bin", kFailsAtTheEnd, false, 4,
       "ffmpeg failed (exit status 1)"},
      {"ffmpeg writes nothing", "show.mp4", "bin", kWritesNothing, false, 4,
       "ffmpeg wrote nothing"},
      {"ffmpeg reports an error", "show.mkv", "bin", kTrailerFails, false, 4,
       "Error writing trailer of show.mkv: No space left on device"},
      {"ffmpeg writes what is not a video", "show.mp4", "bin", kWritesJunk, true, 4,
       "the file ffmpeg made is not a video"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 1, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 2));
    if (c.fakeFfmpeg != nullptr) InstallFakeFfmpeg(folder, c.fakeFfmpeg);
    if (c.needsFfprobe) {
      // Without ffprobe there is no check to test.
      if (access("/usr/bin/ffprobe", X_OK) != 0) continue;
      ASSERT_EQ(symlink("/usr/bin/ffprobe", folder.File("bin/ffprobe").c_str()), 0);
    }
    std::set<std::string> before = FolderNames(folder);
    std::string path = c.path != nullptr && *c.path != 0 ? folder.File(c.path) : "";
    ScopedPath scoped(c.path == nullptr ? nullptr : path.c_str());
    ProgramResult result =
        RunKorvelin(folder.Path(), {"--headless", "--key-at", "0", "--record", c.record});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(FolderNames(folder), before);
  }
}

// A real ffmpeg on a disk that fills: on a tiny file system of its own in a private mount
// namespace, every format fails with exit 4 and leaves nothing there, whether ffmpeg exits 0
// or not. The script lists what is left on it before the namespace goes.
TEST(RecordingErrors, AFullDiskKeepsNoRecording) {
  if (system("/usr/bin/unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespaces";
  if (system("command -v ffmpeg >/dev/null") != 0) GTEST_SKIP() << "no ffmpeg";
  constexpr char kScript[] =
      "mount -t tmpfs -o size=16k none small && \"$1\" --headless --max-retraces 70 --record "
      "\"$2\" "
      "2>/dev/null; code=$?; ls -A small >left; exit $code";
  for (const char* name : {"small/show.mp4", "small/show.mkv", "small/show.webm"}) {
    SCOPED_TRACE(name);
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 1, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 2));
    std::filesystem::create_directory(folder.File("small"));
    ProgramResult result = RunProgram("/usr/bin/unshare", folder.Path(),
                                      {"-m", "sh", "-c", kScript, "sh", KORVELIN_BINARY, name});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    ASSERT_TRUE(std::filesystem::exists(folder.File("left")));
    std::vector<uint8_t> left = folder.Read("left");
    EXPECT_EQ(std::string(left.begin(), left.end()), "");
  }
}

namespace {

// The size of the one temporary file beside name in folder, or 0 while there is none.
uintmax_t TemporarySize(const TempFolder& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.path().filename().string().rfind("." + name + ".", 0) == 0) {
      std::error_code ignored;
      return std::filesystem::file_size(entry.path(), ignored);
    }
  }
  return 0;
}

}  // namespace

// Every signal that ends a program from a terminal or a service manager stops the run at once
// and removes its output.
TEST(RecordingErrors, InterruptedRunKeepsNoFile) {
  struct Case {
    int signal;
    const char* option;
    const char* name;
  };
  const Case cases[] = {
      {SIGINT, "--record", "show.gif"},
      {SIGTERM, "--record", "show.mp4"},
      {SIGHUP, "--capture", "show.raw"},
      {SIGQUIT, "--record", "show.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 1, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 2));
    std::set<std::string> before = FolderNames(folder);
    pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.Path().c_str()) != 0) _exit(127);
      freopen("/dev/null", "w", stderr);
      // No key: the show runs on until it is interrupted.
      execl(KORVELIN_BINARY, KORVELIN_BINARY, "--headless", "--max-retraces", "10000000", c.option,
            c.name, static_cast<char*>(nullptr));
      _exit(127);
    }
    // Interrupt once frames are going into the output; give up after 20 s.
    for (int i = 0; i < 2000 && TemporarySize(folder, c.name) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(TemporarySize(folder, c.name), 0u);
    kill(child, c.signal);
    EXPECT_EQ(WaitForProgram(child, kHangLimit), 130);
    EXPECT_EQ(FolderNames(folder), before);
  }
}
