// dos_video_bench: KORVELIN.COM in DOSBox at fixed speeds, recorded by DOSBox itself and walked
// against the emulated PC (tests/dos/video_walk.h): the camera path's frames a second and the
// DOSBox frames that were neither a retrace's screen whole nor a clean tear.
// Usage: dos_video_bench [--seconds N] KORVELIN.COM [cycles...]   (default 3000 5000 8000)
// --seconds: from the start of the show to the key that ends it (24; a show slower than 70
// frames a second needs more to reach the end of its first stretch turn).
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/dos/dosbox.h"
#include "tests/dos/video_walk.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kRetracesPerSecond = 70.086;
constexpr int kSecondsToKey = 24;

std::string Record(const std::string& folder, const std::string& cycles, int seconds) {
  std::string command = std::string(KORVELIN_RECORD_VIDEO) + " '" + folder + "' " + cycles + " " +
                        std::to_string(seconds) + " KORVELIN.COM";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return "";
  std::string video;
  char line[4096];
  while (fgets(line, sizeof line, out) != nullptr) video += line;
  int status = pclose(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  while (!video.empty() && video.back() == '\n') video.pop_back();
  return video;
}

// Prints one line of the table; 0 when the speed was measured.
int MeasureSpeed(const char* program, const std::string& cycles, int seconds) {
  TempFolder folder;
  folder.Write("KORVELIN.PAL", RandomBytes(768, 51, 63));
  folder.Write("KORVELIN.BIN", RandomBytes(64000, 52));
  if (!CopyInto(program, folder.Path(), "KORVELIN.COM")) {
    fprintf(stderr, "cannot read %s\n", program);
    return 1;
  }
  std::string video = Record(folder.Path(), cycles, seconds);
  if (video.empty()) {
    fprintf(stderr, "DOSBox's video at %s cycles could not be recorded\n", cycles.c_str());
    return 1;
  }
  VideoWalk walk = WalkDosBoxVideo(video, folder.Path());
  if (!walk.error.empty()) {
    fprintf(stderr, "%s cycles: %s (%d frames walked, %d bad)\n", cycles.c_str(),
            walk.error.c_str(), walk.frames, walk.bad);
    return 1;
  }
  double fps =
      walk.pathFrames == 0
          ? 0
          : kRetracesPerSecond * (kLastPathRetrace - kFirstPathRetrace + 1) / walk.pathFrames;
  printf("%-8s %12.1f %8d %8d %6d\n", cycles.c_str(), fps, walk.whole, walk.tears, walk.bad);
  fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = kSecondsToKey;
  if (argc >= 3 && std::string(argv[1]) == "--seconds") {
    seconds = atoi(argv[2]);
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || std::string(argv[1]) == "--help" || seconds <= 0) {
    fprintf(argc < 2 ? stderr : stdout,
            "usage: dos_video_bench [--seconds N] KORVELIN.COM [cycles...]\n");
    return argc < 2 || seconds <= 0 ? 2 : 0;
  }
  std::vector<std::string> speeds(argv + 2, argv + argc);
  if (speeds.empty()) speeds = {"3000", "5000", "8000"};
  printf("%-8s %12s %8s %8s %6s\n", "cycles", "path fps", "whole", "torn", "bad");
  for (const std::string& cycles : speeds) {
    // Each speed in a process of its own: the show's data are static, and a second show run in
    // the same process would start from the first one's.
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) _exit(MeasureSpeed(argv[1], cycles, seconds));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      return 1;
    }
  }
  return 0;
}
