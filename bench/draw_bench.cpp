// The drawing routines beside memset and memcpy of 64000 bytes, measured in the same run.
#include <benchmark/benchmark.h>
#include <string.h>

#include "draw/draw.h"
#include "platform/host/memory.h"

namespace {

uint8_t source[64000], destination[64000];

void Memset(benchmark::State& state) {
  for (auto _ : state) {
    memset(destination, static_cast<int>(state.iterations() & 0xFF), sizeof destination);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memset);

void Memcpy(benchmark::State& state) {
  for (auto _ : state) {
    memcpy(destination, source, sizeof destination);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy);

void ZoomView(benchmark::State& state) {
  for (int i = 0; i < 65536; ++i) PictureMemory[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    DrawZoomView(1000, static_cast<uint16_t>(state.range(0)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ZoomView)->Arg(1)->Arg(2)->Arg(3)->Arg(51)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
