// Recording the whole headless show of the sample picture (a key at retrace 1044: 1436
// retraces) with --record in each format, against the real time it stands for, and the size of
// the file it makes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "frontends/headless/headless.h"
#include "programs/sample-picture/sample_picture.h"
#include "record/recorder.h"
#include "show/show.h"

namespace {

constexpr int kShowRetraces = 1436;
// The rate is in retraces per 1000 seconds, hence the factor; the show lasts about 20.5 seconds.
constexpr double kShowSeconds = kShowRetraces * 1000.0 / kRetracesPerKilosecond;
// The benchmark's argument is an index into this list. OpenRecorder is given no format besides the
// path.
constexpr const char* kNames[] = {"show.gif", "show.webp", "show.mp4", "show.webm", "show.mkv"};

template <size_t N>
void WriteBytes(const std::string& path, const std::array<uint8_t, N>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(N));
}

void RecordWholeShow(benchmark::State& state) {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/korvelin-bench-XXXXXX";
  std::string folder = mkdtemp(pattern);
  SamplePicture sample = MakeSamplePicture();
  WriteBytes(folder + "/KORVELIN.PAL", sample.palette);
  WriteBytes(folder + "/KORVELIN.BIN", sample.picture);
  std::string path = folder + "/" + kNames[state.range(0)];
  state.SetLabel(kNames[state.range(0)]);
  SessionSettings settings{{1044}, {}};
  for (auto _ : state) {
    // Built anew for each pass, because the session takes the sinks over.
    std::vector<std::unique_ptr<FrameSink>> sinks;
    std::string error;
    sinks.push_back(OpenRecorder(path, error));
    if (sinks.back() == nullptr) {
      state.SkipWithError(error.c_str());
      break;
    }
    Pc pc(RunShow, folder);
    pc.SetConsole([](ConsoleStream, std::string_view) {});
    ShowSession session(pc, settings, std::move(sinks));
    // The order matters: the outputs are placed only after a run that returned 0 at exactly the
    // expected retrace. All of it is inside the timed loop.
    if (RunHeadless(session, {}) != 0 || pc.Retraces() != kShowRetraces ||
        !session.PlaceOutputs(error)) {
      state.SkipWithError("the recording did not end as expected");
      break;
    }
  }
  struct stat file {};
  if (stat(path.c_str(), &file) == 0) state.counters["MB"] = file.st_size / 1e6;
  // kIsRate divides by the elapsed time, so two passes in 4 seconds give 41 / 4, about 10 times
  // real time.
  state.counters["x_real_time"] = benchmark::Counter(
      kShowSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // rmdir removes only an empty folder, so the files go first.
  for (const char* name : {"KORVELIN.PAL", "KORVELIN.BIN", kNames[state.range(0)]}) {
    unlink((folder + "/" + name).c_str());
  }
  rmdir(folder.c_str());
}
BENCHMARK(RecordWholeShow)
    ->DenseRange(0, std::size(kNames) - 1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
