// Where korvelin, korvelin-convert and korvelin-shot wait, a stop signal ends the wait: standard
// output a terminal or a socket that is never read, input that never comes, another run that
// places files in the same folder. A signal ignored at start stays ignored, two runs into one
// folder never mix their files, and a recording on standard output stays whole for its readers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kRecordBytes = 64769;
constexpr size_t kShowWithKeyAtStart = 505;  // retraces of a show with a key at retrace 0
constexpr char kClosing[] = "Thank you for watching.";
// Far more than a stop takes; the stop times themselves are measured by bench/stop-times.
constexpr auto kStopLimit = 3s;

// A folder with the show's files, a photo, a three-retrace capture, and an old version of each
// output the runs below write.
struct RunFolder {
  TempFolder folder;
  std::map<std::string, std::string> old;
  RunFolder() {
    folder.Write("KORVELIN.PAL", RandomBytes(768, 31, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 32));
    std::filesystem::copy_file(KORVELIN_SMALL_PNG, folder.File("in.png"));
    std::vector<uint8_t> capture = RandomBytes(3 * kRecordBytes, 33);
    for (size_t at = 0; at < capture.size(); at += kRecordBytes) capture[at] = 0x13;
    folder.Write("show.raw", capture);
    std::filesystem::create_directories(folder.File("out"));
    for (const char* name : {"out.raw", "a.png", "b.png", "out/KORVELIN.BIN", "out/KORVELIN.PAL"}) {
      old[name] = std::string("old ") + name;
      std::ofstream(folder.File(name)) << old[name];
    }
    // Names for standard output, as /dev/stdout is one.
    for (const char* name : {"so.raw", "so.mp4", "so.webp", "so.mkv"}) {
      symlink("/proc/self/fd/1", folder.File(name).c_str());
    }
  }
  std::string Path() const { return folder.Path(); }
  std::string File(const std::string& name) const { return folder.File(name); }
  std::string Read(const std::string& name) const { return FileText(File(name)); }
  bool AllOld() const {
    for (const auto& [name, text] : old) {
      if (Read(name) != text) return false;
    }
    return true;
  }
  // A second photo, unlike in.png: squares of 256 colours, quick to convert.
  void AddSecondPhoto() const {
    std::vector<uint8_t> record = RandomBytes(kRecordBytes, 34, 63);
    record[0] = 0x13;
    for (size_t i = 0; i < 64000; ++i) record[1 + i] = uint8_t(i % 320 / 20 + i / 320 / 25 * 16);
    folder.Write("squares.raw", record);
    Started shot{Path(), {KORVELIN_SHOT_BINARY, "--width", "320", "squares.raw", "1=second.png"},
                 -1,     -1,
                 "",     {}};
    EXPECT_EQ(WaitForProgram(StartProgram(shot)), 0);
  }
  std::string ErrPath() const { return folder.Path() + ".err"; }
  std::string Err() const { return FileText(ErrPath()); }
};

class StopsAndWaits : public testing::Test {
 protected:
  void SetUp() override {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A program that ends early is a failed write to it, not the end of the test.
    signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// Sends signal and waits for the end: the exit code, and whether it came within kStopLimit.
int StopAndWait(pid_t child, int signal, bool& inTime) {
  Clock::time_point sent = Clock::now();
  kill(child, signal);
  int code = WaitForProgram(child);
  inTime = Clock::now() - sent < kStopLimit;
  return code;
}

int QueuedBytes(int fd) {
  int queued = 0;
  return ioctl(fd, FIONREAD, &queued) == 0 ? queued : 0;
}

// Standard output that is never read, and the end the test holds: the program's writes stall
// once its buffer is full.
struct Unread {
  int reader = -1, writer = -1;
  Unread(bool terminal) {
    if (terminal) {
      openpty(&reader, &writer, nullptr, nullptr, nullptr);
      termios raw;
      tcgetattr(writer, &raw);
      cfmakeraw(&raw);
      tcsetattr(writer, TCSANOW, &raw);
    } else {
      int ends[2];
      socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
      reader = ends[0];
      writer = ends[1];
      int small = 4096;
      setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
  }
  ~Unread() {
    close(reader);
    close(writer);
  }
};

}  // namespace

TEST_F(StopsAndWaits, StandardOutputNeverReadIsLeftOnASignal) {
  const std::vector<std::string> longShow = {KORVELIN_BINARY, "--headless", "--max-retraces",
                                             "100000"};
  auto with = [](std::vector<std::string> argv, std::vector<std::string> more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  };
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool terminal;
    bool full;  // already full when the program starts: even its short text must wait
    int signal;
    bool onError = false;  // the terminal or socket is standard error, not standard output
  };
  const Case cases[] = {
      {"a capture, a terminal", with(longShow, {"--capture", "so.raw"}), true, false, SIGTERM},
      {"a capture, a socket", with(longShow, {"--capture", "so.raw"}), false, false, SIGINT},
      {"an MP4 from ffmpeg, a terminal",
       with(longShow, {"--capture", "out.raw", "--record", "so.mp4"}), true, false, SIGTERM},
      {"an MP4 from ffmpeg, a socket",
       with(longShow, {"--capture", "out.raw", "--record", "so.mp4"}), false, false, SIGHUP},
      {"korvelin --help, a full terminal", {KORVELIN_BINARY, "--help"}, true, true, SIGTERM},
      {"korvelin-convert --help, a full socket",
       {KORVELIN_CONVERT_BINARY, "--help"},
       false,
       true,
       SIGTERM},
      {"korvelin-shot --help, a full terminal",
       {KORVELIN_SHOT_BINARY, "--help"},
       true,
       true,
       SIGQUIT},
      {"a recording's progress line, a full terminal on standard error",
       with(longShow, {"--record", "out.gif"}), true, true, SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    Unread out(c.terminal);
    if (c.full) {
      fcntl(out.writer, F_SETFL, O_NONBLOCK);
      // Large pieces, then single bytes, until not one more fits, even once a terminal has
      // moved what it holds on to its reader's side.
      const std::string filler(4096, 'x');
      for (bool more = true; more; std::this_thread::sleep_for(50ms)) {
        more = false;
        for (size_t piece : {filler.size(), size_t(1)}) {
          while (write(out.writer, filler.data(), piece) > 0) more = true;
        }
      }
      fcntl(out.writer, F_SETFL, 0);
    }
    Started program{folder.Path(), c.argv, -1, out.writer, folder.ErrPath(), {}};
    if (c.onError) {
      program.out = -1;
      program.errPath = "/proc/self/fd/" + std::to_string(out.writer);
    }
    pid_t child = StartProgram(program);
    // Its output has reached the reader's end and has stopped there; ffmpeg's first bytes can
    // take seconds on a busy machine.
    ASSERT_TRUE(Eventually([&] { return QueuedBytes(out.reader) > 0; }, 60s));
    int queued = 0;
    ASSERT_TRUE(Eventually([&] {
      int now = QueuedBytes(out.reader);
      bool still = now == queued;
      queued = now;
      std::this_thread::sleep_for(100ms);
      return still;
    }));
    bool inTime = false;
    EXPECT_EQ(StopAndWait(child, c.signal, inTime), 130) << folder.Err();
    EXPECT_TRUE(inTime);
    EXPECT_TRUE(folder.AllOld());
    EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
    EXPECT_EQ(KillLeftChildren(), std::vector<pid_t>{});
  }
}

TEST_F(StopsAndWaits, InputThatNeverComesIsLeftOnASignal) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool fifo;  // a FIFO that no writer opens; else a pipe on standard input that stalls
  };
  const std::vector<std::string> convert = {KORVELIN_CONVERT_BINARY, "--force", "--out", "out"};
  const std::vector<std::string> show = {KORVELIN_BINARY, "--headless", "--key-at", "0",
                                         "--capture",     "out.raw",    "--picture"};
  auto with = [](std::vector<std::string> argv, std::vector<std::string> more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  };
  const Case cases[] = {
      {"korvelin-convert, a FIFO", with(convert, {"in.fifo"}), true},
      {"korvelin-convert, a pipe", with(convert, {"/dev/stdin"}), false},
      {"korvelin --picture, a FIFO", with(show, {"in.fifo"}), true},
      {"korvelin --picture, a pipe", with(show, {"/dev/stdin"}), false},
      {"korvelin-shot, a FIFO", {KORVELIN_SHOT_BINARY, "in.fifo", "1=a.png"}, true},
      {"korvelin-shot, a pipe", {KORVELIN_SHOT_BINARY, "/dev/stdin", "1=a.png"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    mkfifo(folder.File("in.fifo").c_str(), 0666);
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    // The start of the picture or the capture, and then nothing more.
    std::string start =
        (c.argv[0] == KORVELIN_SHOT_BINARY ? folder.Read("show.raw") : folder.Read("in.png"))
            .substr(0, 100);
    ASSERT_EQ(write(ends[1], start.data(), start.size()), ssize_t(start.size()));
    Started program{folder.Path(), c.argv, c.fifo ? -1 : ends[0], -1, folder.ErrPath(), {}};
    pid_t child = StartProgram(program);
    std::this_thread::sleep_for(300ms);
    bool inTime = false;
    EXPECT_EQ(StopAndWait(child, SIGINT, inTime), 130) << folder.Err();
    EXPECT_TRUE(inTime);
    EXPECT_NE(folder.Err().find("interrupted"), std::string::npos) << folder.Err();
    close(ends[0]);
    close(ends[1]);
    EXPECT_TRUE(folder.AllOld());
    EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
  }
}

TEST_F(StopsAndWaits, ASignalIgnoredAtStartStaysIgnored) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool programReads;  // the program reads the FIFO; else it writes a capture into it
    int ignored, sent;
    int exitCode;
  };
  const std::vector<std::string> show = {KORVELIN_BINARY, "--headless", "--key-at", "0",
                                         "--capture",     "fifo"};
  const std::vector<std::string> photo = {KORVELIN_BINARY, "--headless", "--key-at",  "0",
                                          "--capture",     "out.raw",    "--picture", "fifo"};
  const Case cases[] = {
      {"korvelin under nohup, SIGHUP", show, false, SIGHUP, SIGHUP, 0},
      {"korvelin in the background, SIGINT", show, false, SIGINT, SIGINT, 0},
      {"korvelin in the background, SIGQUIT", show, false, SIGQUIT, SIGQUIT, 0},
      {"korvelin under nohup, SIGTERM", show, false, SIGHUP, SIGTERM, 130},
      {"korvelin --picture under nohup, SIGHUP", photo, true, SIGHUP, SIGHUP, 0},
      {"korvelin --picture under nohup, SIGINT", photo, true, SIGHUP, SIGINT, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    std::string fifo = folder.File("fifo");
    mkfifo(fifo.c_str(), 0666);
    // The test's end of the FIFO, opened once the program has opened its own.
    int end = -1;
    if (!c.programReads) end = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    Started program{folder.Path(), c.argv, -1, -1, folder.ErrPath(), {c.ignored}};
    pid_t child = StartProgram(program);
    if (c.programReads) {
      ASSERT_TRUE(
          Eventually([&] { return (end = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    } else {
      // The capture has reached the FIFO, which it soon fills: the program waits for the test.
      ASSERT_TRUE(Eventually([&] { return QueuedBytes(end) > 0; }));
    }
    std::this_thread::sleep_for(100ms);
    kill(child, c.sent);
    std::this_thread::sleep_for(200ms);
    // A signal obeyed ends the wait by itself; one ignored leaves the program waiting until
    // the picture comes or the capture is read to its end.
    std::string got;
    if (c.exitCode == 0 && c.programReads) {
      fcntl(end, F_SETFL, 0);
      std::string photo = folder.Read("in.png");
      EXPECT_EQ(write(end, photo.data(), photo.size()), ssize_t(photo.size()));
    } else if (c.exitCode == 0) {
      fcntl(end, F_SETFL, 0);
      char buffer[65536];
      ssize_t n;
      while ((n = read(end, buffer, sizeof buffer)) > 0) got.append(buffer, size_t(n));
    }
    if (c.exitCode == 0) close(end);
    EXPECT_EQ(WaitForProgram(child), c.exitCode) << folder.Err();
    if (c.exitCode != 0) close(end);
    if (c.exitCode != 0) {
      EXPECT_TRUE(folder.AllOld());
    } else if (c.programReads) {
      EXPECT_EQ(folder.Read("out.raw").size(), kShowWithKeyAtStart * kRecordBytes);
    } else {
      EXPECT_EQ(got.size(), kShowWithKeyAtStart * kRecordBytes);
    }
    EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
  }
}

TEST_F(StopsAndWaits, TwoRunsIntoOneFolderNeverMixTheirFiles) {
  constexpr int kRounds = 40;
  struct Case {
    const char* name;
    std::vector<std::string> first, second;  // the binary first
    std::vector<std::string> outputs;
  };
  const std::vector<std::string> convert = {KORVELIN_CONVERT_BINARY, "--force", "--out", "out"};
  auto with = [](std::vector<std::string> argv, std::vector<std::string> more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  };
  const Case cases[] = {
      {"korvelin-convert --force",
       with(convert, {"in.png"}),
       with(convert, {"second.png"}),
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL"}},
      {"korvelin-shot",
       {KORVELIN_SHOT_BINARY, "--width", "320", "show.raw", "1=a.png", "2=b.png"},
       {KORVELIN_SHOT_BINARY, "--width", "320", "show.raw", "3=a.png", "1=b.png"},
       {"a.png", "b.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What each run writes when it runs alone.
    auto alone = [&](const std::vector<std::string>& argv) {
      RunFolder folder;
      folder.AddSecondPhoto();
      EXPECT_EQ(WaitForProgram(StartProgram({folder.Path(), argv, -1, -1, "", {}})), 0);
      std::vector<std::string> files;
      for (const std::string& name : c.outputs) files.push_back(folder.Read(name));
      return files;
    };
    const std::vector<std::string> first = alone(c.first), second = alone(c.second);
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      ASSERT_TRUE(first[i] != second[i]) << c.outputs[i] << " would not show a mix";
    }
    int split = 0, failed = 0;
    for (int round = 0; round < kRounds; ++round) {
      RunFolder folder;
      folder.AddSecondPhoto();
      std::string err[2] = {folder.ErrPath(), folder.ErrPath() + "2"};
      pid_t one = StartProgram({folder.Path(), c.first, -1, -1, err[0], {}});
      pid_t two = StartProgram({folder.Path(), c.second, -1, -1, err[1], {}});
      int codes[2] = {WaitForProgram(one), WaitForProgram(two)};
      for (int i = 0; i < 2; ++i) {
        failed += codes[i] != 0;
        EXPECT_EQ(codes[i], 0) << FileText(err[i]);
        unlink(err[i].c_str());
      }
      std::vector<std::string> files;
      for (const std::string& name : c.outputs) files.push_back(folder.Read(name));
      split += files != first && files != second;
      EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
    }
    EXPECT_EQ(split, 0);
    EXPECT_EQ(failed, 0) << "of " << kRounds * 2 << " runs";
  }
}

TEST_F(StopsAndWaits, ARunWaitsForAnotherPlacingFilesAndSaysSo) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    const char* folder;  // the one the other run holds
    const char* output;
    bool stopped;  // a stop signal while it waits; else the other run lets go
  };
  const Case cases[] = {
      {"korvelin-convert, the other run lets go",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "in.png"},
       "out",
       "out/KORVELIN.BIN",
       false},
      {"korvelin-convert, stopped while it waits",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "in.png"},
       "out",
       "out/KORVELIN.BIN",
       true},
      {"korvelin-shot, the other run lets go",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=b.png"},
       ".",
       "a.png",
       false},
      {"korvelin, stopped while it waits",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out.raw"},
       ".",
       "out.raw",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    // The other run: a lock on the folder, as each run takes while it places its files.
    int other = open(folder.File(c.folder).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    pid_t child = StartProgram({folder.Path(), c.argv, -1, -1, folder.ErrPath(), {}});
    ASSERT_TRUE(Eventually([&] {
      return folder.Err().find("another run is placing files in") != std::string::npos;
    })) << folder.Err();
    EXPECT_EQ(folder.Read(c.output), folder.old.at(c.output));
    if (c.stopped) {
      bool inTime = false;
      EXPECT_EQ(StopAndWait(child, SIGTERM, inTime), 130) << folder.Err();
      EXPECT_TRUE(inTime);
      EXPECT_TRUE(folder.AllOld());
    } else {
      close(other);
      other = -1;
      EXPECT_EQ(WaitForProgram(child), 0) << folder.Err();
      EXPECT_NE(folder.Read(c.output), folder.old.at(c.output));
    }
    if (other >= 0) close(other);
    EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
  }
}

TEST_F(StopsAndWaits, ARecordingOnStandardOutputStaysWholeForItsReaders) {
  struct Case {
    const char* name;
    const char* output;  // the option and the name that leads to standard output
    bool pipe;           // standard output a pipe, read into a file by the test; else a file
    std::vector<std::string> reader;  // reads it back: its exit code 0, nothing on its error
  };
  const Case cases[] = {
      {"a WebP into a file, webpmux", "so.webp", false, {"/usr/bin/webpmux", "-info", "show"}},
      {"an MKV through a pipe, ffprobe",
       "so.mkv",
       true,
       {"/usr/bin/ffprobe", "-v", "error", "show"}},
      {"an MP4 through a pipe, ffprobe",
       "so.mp4",
       true,
       {"/usr/bin/ffprobe", "-v", "error", "show"}},
      {"a capture through a pipe, korvelin-shot",
       "so.raw",
       true,
       {KORVELIN_SHOT_BINARY, "show", "1=shot.png", "505=last.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    std::string option = std::string(c.output) == "so.raw" ? "--capture" : "--record";
    std::vector<std::string> argv = {KORVELIN_BINARY, "--headless", "--key-at", "0",
                                     option,          c.output};
    int file = open(folder.File("show").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    std::thread copier;
    if (c.pipe) {
      copier = std::thread([&] {
        char buffer[65536];
        ssize_t n;
        while ((n = read(ends[0], buffer, sizeof buffer)) > 0) {
          if (write(file, buffer, size_t(n)) != n) break;
        }
      });
    }
    pid_t child =
        StartProgram({folder.Path(), argv, -1, c.pipe ? ends[1] : file, folder.ErrPath(), {}});
    close(ends[1]);
    EXPECT_EQ(WaitForProgram(child, std::chrono::seconds(60)), 0) << folder.Err();
    if (copier.joinable()) copier.join();
    close(ends[0]);
    close(file);
    // The closing text went to standard error.
    EXPECT_NE(folder.Err().find(kClosing), std::string::npos) << folder.Err();
    std::string readerErr = folder.Path() + ".reader";
    Started reader{folder.Path(), c.reader, -1, -1, readerErr, {}};
    EXPECT_EQ(WaitForProgram(StartProgram(reader)), 0) << FileText(readerErr);
    EXPECT_EQ(FileText(readerErr), "");
    unlink(readerErr.c_str());
  }
}

TEST_F(StopsAndWaits, AFailureSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::vector<const char*> files;  // the show's files in the folder
    bool fullOutput;                 // standard output a full disk, as /dev/full is
    int exitCode;
    const char* says;
  };
  const std::vector<std::string> show = {KORVELIN_BINARY, "--headless", "--picture", "pictures"};
  const Case cases[] = {
      {"--picture of an empty folder", show, {}, false, 1, "no picture in it"},
      {"--picture of a folder with a palette alone",
       show,
       {"KORVELIN.PAL"},
       false,
       1,
       "no KORVELIN.BIN"},
      {"korvelin --version, a full disk",
       {KORVELIN_BINARY, "--version"},
       {},
       true,
       4,
       "No space left on device"},
      {"a run's closing text, a full disk",
       {KORVELIN_BINARY, "--headless", "--key-at", "0"},
       {},
       true,
       4,
       "No space left on device"},
      {"korvelin-convert --help, a full disk",
       {KORVELIN_CONVERT_BINARY, "--help"},
       {},
       true,
       1,
       "No space left on device"},
      {"korvelin-shot --help, a full disk",
       {KORVELIN_SHOT_BINARY, "--help"},
       {},
       true,
       4,
       "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    std::filesystem::create_directory(folder.File("pictures"));
    for (const char* name : c.files) {
      std::filesystem::copy_file(folder.File(name), folder.File(std::string("pictures/") + name));
    }
    int out = c.fullOutput ? open("/dev/full", O_WRONLY) : -1;
    if (c.fullOutput && out < 0) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(WaitForProgram(StartProgram({folder.Path(), c.argv, -1, out, folder.ErrPath(), {}})),
              c.exitCode);
    if (out >= 0) close(out);
    EXPECT_NE(folder.Err().find(c.says), std::string::npos) << folder.Err();
  }
}
