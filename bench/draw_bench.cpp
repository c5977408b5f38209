// The drawing routines beside memset and memcpy, measured in the same run. After the usual
// output a table gives each routine's time as a multiple of memcpy of the bytes it writes.
#include <benchmark/benchmark.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "machine/memory.h"
#include "machine/zoom_line.h"
#include "platform/platform.h"

namespace {

uint8_t source[64000], destination[64000];

void Memset(benchmark::State& state) {
  for (auto _ : state) {
    memset(destination, static_cast<int>(state.iterations() & 0xFF), state.range(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memset)->Arg(64000);

void Memcpy(benchmark::State& state) {
  for (auto _ : state) {
    memcpy(destination, source, state.range(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy)->Arg(320)->Arg(32000)->Arg(63680)->Arg(64000);

void FillPicture() {
  for (int i = 0; i < 65536; ++i) PictureMemory[i] = static_cast<uint8_t>(i * 7 + i / 320);
}

// Each drawing benchmark records the bytes it writes, to be set beside memcpy of as many.
void WritesBytes(benchmark::State& state, int64_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
}

void ZoomView(benchmark::State& state) {
  FillPicture();
  for (auto _ : state) {
    DrawZoomView(32160 - 100 * 320, static_cast<uint16_t>(state.range(0)));
    benchmark::ClobberMemory();
  }
  WritesBytes(state, 64000);
}
BENCHMARK(ZoomView)->Arg(1)->Arg(2)->Arg(3)->Arg(51)->Arg(64);

// One line of a zoom view in each of the emulated PC's two ways (320 bytes written).
void ZoomLine(benchmark::State& state, void (*expand)(uint8_t*, uint16_t, uint16_t)) {
  FillPicture();
  uint8_t line[kZoomLineBytes];
  for (auto _ : state) {
    expand(line, 32160, static_cast<uint16_t>(state.range(0)));
    benchmark::DoNotOptimize(line);
  }
  WritesBytes(state, 320);
}
BENCHMARK_CAPTURE(ZoomLine, stores, ExpandWithStores)->Arg(2)->Arg(3)->Arg(51);
BENCHMARK_CAPTURE(ZoomLine, shuffles, ExpandWithShuffles)->Arg(2)->Arg(3)->Arg(51);

void RowSampled(benchmark::State& state) {
  FillPicture();
  Anchor anchor = state.range(0) == 0 ? kAnchorTop : kAnchorBottom;
  uint16_t skip = static_cast<uint16_t>(state.range(1));
  for (auto _ : state) {
    DrawRowSampled(anchor, skip);
    benchmark::ClobberMemory();
  }
  int64_t rows = 0;
  for (int r = anchor == kAnchorTop ? 0 : 199; anchor == kAnchorTop ? r < 200 : r > 0;
       r += anchor == kAnchorTop ? skip + 1 : -(skip + 1)) {
    ++rows;
  }
  WritesBytes(state, rows * 320);
}
// Anchor (0 top, 1 bottom) and RowSkip.
BENCHMARK(RowSampled)->ArgsProduct({{0, 1}, {0, 1, 200}});

void Clear(benchmark::State& state) {
  for (auto _ : state) {
    ClearScreen();
    benchmark::ClobberMemory();
  }
  WritesBytes(state, 64000);
}
BENCHMARK(Clear);

// Prints the runs as usual, then the table of multiples of memcpy.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, the median stands for the benchmark.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      std::string name = run.run_name.str();
      double time = run.GetAdjustedCPUTime();
      if (name.rfind("Memcpy/", 0) == 0) memcpyTime_[std::stol(name.substr(7))] = time;
      auto bytes = run.counters.find("bytes");
      if (bytes != run.counters.end()) drawn_.push_back({name, time, (long)bytes->second.value});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\n%-26s %10s %8s %12s\n", "routine", "time (ns)", "bytes", "x memcpy");
    for (const Drawn& d : drawn_) {
      auto base = memcpyTime_.find(d.bytes);
      if (base == memcpyTime_.end()) {
        printf("%-26s %10.0f %8ld %12s\n", d.name.c_str(), d.time, d.bytes, "-");
      } else {
        printf("%-26s %10.0f %8ld %12.2f\n", d.name.c_str(), d.time, d.bytes,
               d.time / base->second);
      }
    }
  }

 private:
  struct Drawn {
    std::string name;
    double time;
    long bytes;
  };
  std::vector<Drawn> drawn_;
  std::map<long, double> memcpyTime_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
