// Drawing the picture into window pixels at their final size: a whole new picture each frame
// (the camera path), new colours (a fade), some rows (a stretch effect), and a frame like the
// last; beside memcpy of a whole window of pixels. At 70.086 frames a second, 143 us a frame is
// 1 % of a core.
#include <benchmark/benchmark.h>
#include <string.h>

#include <random>
#include <vector>

#include "display/frame_painter.h"

namespace {

struct Frames {
  std::vector<uint8_t> indices[2];
  PixelColours colours[2];
  Frames() {
    std::mt19937 random(7);
    for (int f = 0; f < 2; ++f) {
      indices[f].resize(kScreenBytes);
      for (uint8_t& index : indices[f]) index = static_cast<uint8_t>(random());
      for (uint32_t& colour : colours[f]) colour = random() & 0xFFFFFF;
    }
  }
};
const Frames frames;

enum Change { kPicture, kColours, kTwentyRows, kNothing };

void Paint(benchmark::State& state) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  auto change = static_cast<Change>(state.range(2));
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  PixelTarget target = {reinterpret_cast<uint8_t*>(pixels.data()), 4 * width, width, height, 0};
  FramePainter painter;
  std::vector<uint8_t> indices = frames.indices[0];
  painter.Paint(indices.data(), frames.colours[0], target);
  int n = 0;
  for (auto _ : state) {
    ++n;
    const PixelColours& colours = frames.colours[change == kColours ? n & 1 : 0];
    if (change == kPicture) {
      memcpy(indices.data(), frames.indices[n & 1].data(), kScreenBytes);
    } else if (change == kTwentyRows) {
      memcpy(indices.data() + 90 * kScreenWidth, frames.indices[n & 1].data() + 90 * kScreenWidth,
             20 * kScreenWidth);
    }
    benchmark::DoNotOptimize(painter.Paint(indices.data(), colours, target).size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Paint)
    ->ArgNames({"width", "height", "change"})
    ->Args({960, 720, kPicture})
    ->Args({960, 720, kColours})
    ->Args({960, 720, kTwentyRows})
    ->Args({960, 720, kNothing})
    ->Args({1280, 960, kPicture})
    ->Args({1920, 1080, kPicture})
    ->Unit(benchmark::kMicrosecond);

void MemcpyWindow(benchmark::State& state) {
  size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyWindow)->Args({960, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
