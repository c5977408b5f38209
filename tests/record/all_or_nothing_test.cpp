// The outputs of a run of korvelin, korvelin-convert and korvelin-shot, as a set: a stop signal at
// any moment, a failure of any one output, standard output closed or gone, and readers or a child
// that stall. Each run ends with the old files or all the new ones, no hidden file and no child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "tests/support/special_files.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kClosing[] = "Thank you for watching.";

// A folder with the show's files, a picture to convert, a capture to take pictures of, and an
// old version of every output that the runs below write.
struct RunFolder {
  TempFolder folder;
  std::map<std::string, std::string> old;
  RunFolder() {
    folder.Write("KORVELIN.PAL", RandomBytes(768, 31, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 32));
    std::filesystem::copy_file(KORVELIN_SMALL_PNG, folder.File("in.png"));
    // Three retraces of the show as a capture for korvelin-shot.
    std::vector<uint8_t> capture = RandomBytes(3 * 64769, 33);
    for (size_t at = 0; at < capture.size(); at += 64769) capture[at] = 0x13;
    folder.Write("show.raw", capture);
    for (const char* name : {"out.raw", "out.gif", "a.png", "b.png", "c.png", "preview.png",
                             "out/KORVELIN.BIN", "out/KORVELIN.PAL"}) {
      std::filesystem::create_directories(folder.File("out"));
      old[name] = std::string("old ") + name;
      std::ofstream(folder.File(name)) << old[name];
    }
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder.File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Whether each of names holds its old contents, or each holds new ones.
  bool AllOld(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      if (Read(name) != old.at(name)) return false;
    }
    return true;
  }
  bool AllNew(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      if (Read(name) == old.at(name) || Read(name).empty()) return false;
    }
    return true;
  }
};

struct Program {
  const char* name;
  std::vector<std::string> argv;     // the binary first
  std::vector<std::string> outputs;  // written together by one run
  int latestMs;                      // about as long as a run takes here
};

std::vector<Program> Programs() {
  return {
      {"korvelin",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out.raw", "--record",
        "out.gif"},
       {"out.raw", "out.gif"},
       250},
      {"korvelin-convert",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "--preview", "preview.png", "in.png"},
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL", "preview.png"},
       100},
      {"korvelin-shot",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=b.png", "3=c.png"},
       {"a.png", "b.png", "c.png"},
       200},
  };
}

// How the program's standard output is set up in the child.
enum class Out { kNull, kClosed, kClosedPipe, kFile };

pid_t Start(const std::string& folder, const std::vector<std::string>& argv, Out out,
            const std::string& outFile = "", const char* path = nullptr) {
  // A pipe whose reader is gone before the child exists: were the read end closed only after
  // the fork, a child that writes at once (--help) could still find a reader here.
  int ends[2] = {-1, -1};
  if (out == Out::kClosedPipe) {
    if (pipe(ends) != 0) return -1;
    close(ends[0]);
  }
  // A signal sent before the program runs waits for it, as the program holds the same signals
  // from its first step: the runs below try the program, not the fork that starts it.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &before);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    if (out == Out::kNull) dup2(null, 1);
    if (out == Out::kClosed) close(1);
    if (out == Out::kClosedPipe) {
      dup2(ends[1], 1);
      close(ends[1]);
    }
    if (out == Out::kFile) dup2(open(outFile.c_str(), O_WRONLY | O_APPEND), 1);
    if (null > 2) close(null);
    if (path != nullptr) setenv("PATH", path, 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (ends[1] >= 0) close(ends[1]);
  return child;
}

// The program's exit code; a program that has not ended within the limit is killed and counts
// as -1, so that a run that hangs fails the test rather than holding it up.
int Finish(pid_t child) {
  return WaitForProgram(child, std::chrono::seconds(10));
}

class AllOrNothing : public testing::Test {
 protected:
  void SetUp() override { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

}  // namespace

TEST_F(AllOrNothing, AStopSignalAtAnyMomentLeavesTheOldFilesOrAllTheNewOnes) {
  constexpr int kRunsEach = 12;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::mt19937 random(19);
  for (const Program& program : Programs()) {
    int ended[2] = {0, 0};  // runs that kept the old files, and that placed the new ones
    for (int run = 0; run < kRunsEach; ++run) {
      RunFolder folder;
      int signal = signals[run % 4];
      int delayUs = std::uniform_int_distribution<int>(0, program.latestMs * 1000)(random);
      SCOPED_TRACE(std::string(program.name) + ", " + strsignal(signal) + " after " +
                   std::to_string(delayUs) + " us");
      pid_t child = Start(folder.folder.Path(), program.argv, Out::kNull);
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      kill(child, signal);
      int code = Finish(child);
      if (code == 130) {
        EXPECT_TRUE(folder.AllOld(program.outputs));
        ++ended[0];
      } else {
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(folder.AllNew(program.outputs));
        ++ended[1];
      }
      EXPECT_EQ(HiddenFiles(folder.folder.Path()), std::vector<std::string>{});
      EXPECT_EQ(KillLeftChildren(), std::vector<pid_t>{});
    }
    // Signals that came during the runs, not only after them.
    EXPECT_GT(ended[0], 0) << program.name;
  }
}

// SIGKILL, which no program can answer, at random moments of each run: every output keeps a
// file, and once another run has placed a picture of its own in each folder, the outputs are
// the old set or the new one with nothing hidden left, its temporary files gone with it.
TEST_F(AllOrNothing, AKillAtAnyMomentIsUndoneOrFinishedByTheNextRunIntoTheFolder) {
  constexpr int kRunsEach = 12;
  std::mt19937 random(23);
  for (const Program& program : Programs()) {
    int kept[2] = {0, 0};  // runs that ended with the old set, and with the new one
    for (int run = 0; run < kRunsEach; ++run) {
      RunFolder folder;
      int delayUs = std::uniform_int_distribution<int>(0, program.latestMs * 1000)(random);
      SCOPED_TRACE(std::string(program.name) + ", killed after " + std::to_string(delayUs) + " us");
      pid_t child = Start(folder.folder.Path(), program.argv, Out::kNull);
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      kill(child, SIGKILL);
      Finish(child);
      KillLeftChildren();
      for (const std::string& name : program.outputs) EXPECT_NE(folder.Read(name), "") << name;
      for (const char* next : {"1=next.png", "1=out/next.png"}) {
        pid_t shot =
            Start(folder.folder.Path(), {KORVELIN_SHOT_BINARY, "show.raw", next}, Out::kNull);
        EXPECT_EQ(Finish(shot), 0) << next;
      }
      bool old = folder.AllOld(program.outputs);
      EXPECT_TRUE(old || folder.AllNew(program.outputs));
      ++kept[old ? 0 : 1];
      EXPECT_EQ(HiddenFiles(folder.folder.Path()), std::vector<std::string>{});
    }
    // Kills that came during the runs, not only after them.
    EXPECT_GT(kept[0], 0) << program.name;
  }
}

TEST_F(AllOrNothing, AnyOneOutputFailingPlacesNone) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> kept;  // old files that must stay as they were
    int exitCode;
    bool needsDevice = true;  // "full" is a device node like /dev/full, which needs root
  };
  RunFolder probe;
  bool devices = MakeCharacterDevice(probe.folder.File("full"), 1, 7);
  const Case cases[] = {
      {"korvelin, the recording fails",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out.raw", "--record",
        "full.gif"},
       {"out.raw"},
       4},
      {"korvelin, the capture fails",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "full", "--record", "out.gif"},
       {"out.gif"},
       4},
      {"korvelin-convert, the preview fails",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "--preview", "full", "in.png"},
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL"},
       1},
      {"korvelin-convert, the preview's folder is missing",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "--preview", "nosuch/p.png", "in.png"},
       {"out/KORVELIN.BIN", "out/KORVELIN.PAL"},
       1,
       false},
      {"korvelin-shot, the second picture fails",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=full", "3=c.png"},
       {"a.png", "c.png"},
       4},
      {"korvelin-shot, the last picture's folder is missing",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=b.png", "3=nosuch/c.png"},
       {"a.png", "b.png"},
       4,
       false},
      {"korvelin, the recording's folder is missing",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out.raw", "--record",
        "nosuch/out.gif"},
       {"out.raw"},
       4,
       false},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsDevice && !devices) {
      skipped += std::string(skipped.empty() ? "" : "; ") + c.name;
      continue;
    }
    RunFolder folder;
    if (c.needsDevice) {
      ASSERT_TRUE(MakeCharacterDevice(folder.folder.File("full"), 1, 7));
    }
    symlink("full", folder.folder.File("full.gif").c_str());
    EXPECT_EQ(Finish(Start(folder.folder.Path(), c.argv, Out::kNull)), c.exitCode);
    EXPECT_TRUE(folder.AllOld(c.kept));
    EXPECT_EQ(HiddenFiles(folder.folder.Path()), std::vector<std::string>{});
  }
  if (!skipped.empty()) GTEST_SKIP() << "no device nodes here (needs root), so not: " << skipped;
}

TEST_F(AllOrNothing, StandardOutputThatFailsPlacesNothingAndAFileGetsItInOrder) {
  const std::vector<std::string> run = {KORVELIN_BINARY, "--headless", "--key-at", "0",
                                        "--capture",     "out.raw"};
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    Out out;
    int exitCode;
  };
  const Case cases[] = {
      {"a run, a closed pipe", run, Out::kClosedPipe, 4},
      {"a run, a closed descriptor", run, Out::kClosed, 4},
      {"korvelin --help, a closed pipe", {KORVELIN_BINARY, "--help"}, Out::kClosedPipe, 4},
      {"korvelin --version, closed", {KORVELIN_BINARY, "--version"}, Out::kClosed, 4},
      {"korvelin-shot --help, a closed pipe",
       {KORVELIN_SHOT_BINARY, "--help"},
       Out::kClosedPipe,
       4},
      {"korvelin-convert --version, a closed pipe",
       {KORVELIN_CONVERT_BINARY, "--version"},
       Out::kClosedPipe,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    EXPECT_EQ(Finish(Start(folder.folder.Path(), c.argv, c.out)), c.exitCode);
    EXPECT_TRUE(folder.AllOld({"out.raw"}));
    EXPECT_EQ(HiddenFiles(folder.folder.Path()), std::vector<std::string>{});
  }
  // A file opened for appending keeps what it had, then the capture, whole: the closing text
  // goes to standard error.
  RunFolder folder;
  std::string log = folder.folder.File("log");
  std::ofstream(log) << "before\n";
  symlink("/proc/self/fd/1", folder.folder.File("stdout.raw").c_str());
  std::vector<std::string> toOutput = run;
  toOutput.back() = "stdout.raw";
  EXPECT_EQ(Finish(Start(folder.folder.Path(), toOutput, Out::kFile, log)), 0);
  std::string text = folder.Read("log");
  size_t records = 505 * 64769;
  ASSERT_EQ(text.size(), 7 + records);
  EXPECT_EQ(text.substr(0, 7), "before\n");
  EXPECT_EQ(text.find(kClosing), std::string::npos);
}

TEST_F(AllOrNothing, AStalledReaderOrAStoppedChildIsLeftOnASignal) {
  constexpr auto kGenerous = std::chrono::seconds(1);
  TempFolder bin;
  std::filesystem::create_directory(bin.File("bin"));
  // An ffmpeg that stops itself at once, as if stopped from a terminal.
  std::ofstream(bin.File("bin/ffmpeg")) << "#!/bin/sh\nkill -STOP $$\nexec cat >/dev/null\n";
  chmod(bin.File("bin/ffmpeg").c_str(), 0755);
  std::string fakePath = bin.File("bin") + ":/usr/bin:/bin";
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool readerOpensFifo;  // a reader that opens the FIFO and never reads; else none at all
    const char* path;
  };
  const Case cases[] = {
      {"korvelin, a reader that stops reading",
       {KORVELIN_BINARY, "--headless", "--max-retraces", "100000", "--capture", "fifo"},
       true,
       nullptr},
      {"korvelin, no reader",
       {KORVELIN_BINARY, "--headless", "--key-at", "0", "--capture", "out.raw", "--record",
        "fifo.gif"},
       false,
       nullptr},
      {"korvelin, a stopped ffmpeg",
       {KORVELIN_BINARY, "--headless", "--max-retraces", "100000", "--capture", "out.raw",
        "--record", "out.mkv"},
       false,
       fakePath.c_str()},
      {"korvelin-shot, a reader that stops reading",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=fifo"},
       true,
       nullptr},
      {"korvelin-shot, no reader",
       {KORVELIN_SHOT_BINARY, "show.raw", "1=a.png", "2=fifo"},
       false,
       nullptr},
      {"korvelin-convert, a preview with no reader",
       {KORVELIN_CONVERT_BINARY, "--force", "--out", "out", "--preview", "fifo", "in.png"},
       false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolder folder;
    mkfifo(folder.folder.File("fifo").c_str(), 0666);
    symlink("fifo", folder.folder.File("fifo.gif").c_str());
    int reader =
        c.readerOpensFifo ? open(folder.folder.File("fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    pid_t child = Start(folder.folder.Path(), c.argv, Out::kNull, "", c.path);
    // Long enough to be stuck: a FIFO's buffer fills within the first records.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Clock::time_point asked = Clock::now();
    kill(child, SIGTERM);
    EXPECT_EQ(Finish(child), 130);
    EXPECT_LT(Clock::now() - asked, kGenerous);
    if (reader >= 0) close(reader);
    EXPECT_TRUE(folder.AllOld({"out.raw", "a.png", "out/KORVELIN.BIN", "out/KORVELIN.PAL"}));
    EXPECT_EQ(HiddenFiles(folder.folder.Path()), std::vector<std::string>{});
    EXPECT_EQ(KillLeftChildren(), std::vector<pid_t>{});
  }
}
