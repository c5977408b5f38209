// dos_video_bench: KORVELIN.COM in DOSBox at fixed speeds, recorded by DOSBox itself and walked
// against the emulated PC (tests/dos/video_walk.h): the camera path's frames a second and the
// DOSBox frames that were neither a retrace's screen whole nor a clean tear.
// Usage: dos_video_bench KORVELIN.COM [cycles...]   (default 3000 5000 8000)
#include <stdio.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/dos/dosbox.h"
#include "tests/dos/video_walk.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double kRetracesPerSecond = 70.086;
constexpr int kSecondsToKey = 21;

std::string Record(const std::string& folder, const std::string& cycles) {
  std::string command = std::string(KORVELIN_RECORD_VIDEO) + " '" + folder + "' " + cycles + " " +
                        std::to_string(kSecondsToKey) + " KORVELIN.COM";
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    fprintf(argc < 2 ? stderr : stdout, "usage: dos_video_bench KORVELIN.COM [cycles...]\n");
    return argc < 2 ? 2 : 0;
  }
  std::vector<std::string> speeds(argv + 2, argv + argc);
  if (speeds.empty()) speeds = {"3000", "5000", "8000"};
  printf("%-8s %12s %8s %8s %10s %6s\n", "cycles", "path fps", "whole", "torn", "expansion", "bad");
  for (const std::string& cycles : speeds) {
    TempFolder folder;
    folder.Write("KORVELIN.PAL", RandomBytes(768, 51, 63));
    folder.Write("KORVELIN.BIN", RandomBytes(64000, 52));
    if (!CopyInto(argv[1], folder.Path(), "KORVELIN.COM")) {
      fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
    std::string video = Record(folder.Path(), cycles);
    if (video.empty()) {
      fprintf(stderr, "DOSBox's video at %s cycles could not be recorded\n", cycles.c_str());
      return 1;
    }
    VideoWalk walk = WalkDosBoxVideo(video, folder.Path());
    if (!walk.error.empty()) {
      fprintf(stderr, "%s cycles: %s\n", cycles.c_str(), walk.error.c_str());
      return 1;
    }
    double fps =
        walk.pathFrames == 0
            ? 0
            : kRetracesPerSecond * (kLastPathRetrace - kFirstPathRetrace + 1) / walk.pathFrames;
    printf("%-8s %12.1f %8d %8d %10d %6d\n", cycles.c_str(), fps, walk.whole, walk.tears,
           walk.expansionEnds, walk.bad);
    fflush(stdout);
  }
  return 0;
}
