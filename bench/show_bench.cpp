// The whole headless show (a key at retrace 1044: 1436 retraces, captured to a file) against
// the real time it stands for on a VGA, 1436 / 70.086 seconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/host/headless/headless.h"
#include "platform/host/session/capture.h"
#include "show/show.h"

namespace {

constexpr double kRetraceHz = 25.175e6 / (800.0 * 449.0);
constexpr int kShowRetraces = 1436;

void WriteRandom(const std::string& path, size_t size, uint8_t limit) {
  std::mt19937 random(5);
  std::string bytes(size, 0);
  for (char& b : bytes) b = static_cast<char>(random() % (limit + 1u));
  std::ofstream(path, std::ios::binary) << bytes;
}

void HeadlessShow(benchmark::State& state) {
  char pattern[] = "/tmp/korvelin-bench-XXXXXX";
  std::string folder = mkdtemp(pattern);
  WriteRandom(folder + "/KORVELIN.PAL", 768, 63);
  WriteRandom(folder + "/KORVELIN.BIN", 64000, 255);
  SessionSettings settings{{1044}, {}};
  std::string capture = folder + "/capture.raw";
  for (auto _ : state) {
    std::vector<std::unique_ptr<FrameSink>> sinks;
    auto writer = std::make_unique<CaptureWriter>();
    if (!writer->Open(capture)) state.SkipWithError(writer->Error().c_str());
    sinks.push_back(std::move(writer));
    Pc pc(RunShow, folder);
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    ShowSession session(pc, settings, std::move(sinks));
    if (RunHeadless(session, "", false) != 0 || pc.Retraces() != kShowRetraces) {
      state.SkipWithError("the show did not end as expected");
    }
  }
  state.counters["x_real_time"] =
      benchmark::Counter(kShowRetraces / kRetraceHz * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  unlink(capture.c_str());
  unlink((folder + "/KORVELIN.PAL").c_str());
  unlink((folder + "/KORVELIN.BIN").c_str());
  rmdir(folder.c_str());
}
BENCHMARK(HeadlessShow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
