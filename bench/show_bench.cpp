// The whole headless show (a key at retrace 1044: 1436 retraces) against the real time it
// stands for on a VGA, 1436 / 70.086 seconds: in process with no outputs, and captured to a
// file; and the cost of one step of the machine (a switch to the show and back) beside the
// cost of drawing one frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "draw/draw.h"
#include "frontends/headless/headless.h"
#include "platform/platform.h"
#include "session/capture.h"
#include "show/show.h"

namespace {

constexpr double kRetraceHz = kRetracesPerKilosecond / 1000.0;
constexpr int kShowRetraces = 1436;

void WriteRandom(const std::string& path, size_t size, uint8_t limit) {
  std::mt19937 random(5);
  std::string bytes(size, 0);
  for (char& b : bytes) b = static_cast<char>(random() % (limit + 1u));
  std::ofstream(path, std::ios::binary) << bytes;
}

// A folder with random data files, removed at the end.
class ShowFolder {
 public:
  ShowFolder() {
    char pattern[] = "/tmp/korvelin-bench-XXXXXX";
    path_ = mkdtemp(pattern);
    WriteRandom(path_ + "/KORVELIN.PAL", 768, 63);
    WriteRandom(path_ + "/KORVELIN.BIN", 64000, 255);
  }
  ~ShowFolder() {
    unlink((path_ + "/KORVELIN.PAL").c_str());
    unlink((path_ + "/KORVELIN.BIN").c_str());
    rmdir(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void RealTimeCounter(benchmark::State& state) {
  state.counters["x_real_time"] =
      benchmark::Counter(kShowRetraces / kRetraceHz * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void ShowInProcess(benchmark::State& state) {
  ShowFolder folder;
  for (auto _ : state) {
    Pc pc(RunShow, folder.Path());
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    ShowSession session(pc, {{1044}, {}}, {});
    while (session.RunUntil(UINT64_MAX) != SessionEvent::kEnded) {
    }
    if (session.ExitCode() != 0 || pc.Retraces() != kShowRetraces) {
      state.SkipWithError("the show did not end as expected");
    }
  }
  RealTimeCounter(state);
}
BENCHMARK(ShowInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void RetracesForever() {
  for (;;) WaitRetrace();
}

void OneStep(benchmark::State& state) {
  Pc pc(RetracesForever);
  for (auto _ : state) benchmark::DoNotOptimize(pc.Step());
}
BENCHMARK(OneStep);

void OneZoomFrame(benchmark::State& state) {
  for (auto _ : state) DrawZoomView(1234, 2);
}
BENCHMARK(OneZoomFrame);

void CapturedShow(benchmark::State& state) {
  ShowFolder folder;
  std::string capture = folder.Path() + "/capture.raw";
  for (auto _ : state) {
    FrameSinks sinks;
    auto writer = std::make_unique<CaptureWriter>();
    if (!writer->Open(capture)) state.SkipWithError(writer->Error().c_str());
    sinks.push_back(std::move(writer));
    Pc pc(RunShow, folder.Path());
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    ShowSession session(pc, {{1044}, {}}, std::move(sinks));
    std::string error;
    if (RunHeadless(session, {}) != 0 || pc.Retraces() != kShowRetraces ||
        !session.PlaceOutputs(error)) {
      state.SkipWithError("the show did not end as expected");
    }
  }
  RealTimeCounter(state);
  unlink(capture.c_str());
}
BENCHMARK(CapturedShow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
