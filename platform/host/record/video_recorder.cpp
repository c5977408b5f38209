// Driving ffmpeg: the argument vector, one raw frame per retrace, and the end of the run.
#include "platform/host/record/video_recorder.h"

namespace {

constexpr char kEncoder[] = "ffmpeg";
constexpr char kOutputScale[] = "scale=1280:960:flags=neighbor,setsar=1";

}  // namespace

std::vector<std::string> VideoRecorder::Arguments() const {
  std::vector<std::string> args = {kEncoder,
                                   "-hide_banner",
                                   "-loglevel",
                                   "error",
                                   "-f",
                                   "rawvideo",
                                   "-pixel_format",
                                   "rgb24",
                                   "-video_size",
                                   std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight),
                                   "-framerate",
                                   std::to_string(kVgaRetracesPerKilosecond) + "/1000",
                                   "-i",
                                   "pipe:0",
                                   "-vf",
                                   kOutputScale};
  for (const char* const* option = format_.codecOptions; *option != nullptr; ++option) {
    args.push_back(*option);
  }
  // "file:" keeps a name that starts with "-" or looks like a URL an ordinary file.
  for (const char* arg : {"-f", format_.muxer, "-y"}) args.push_back(arg);
  args.push_back("file:" + file_.TemporaryPath());
  return args;
}

bool VideoRecorder::Open(const std::string& path) {
  path_ = path;
  if (!file_.Open(path, error_)) return false;
  bool notFound = false;
  std::string why;
  if (encoder_.Start(Arguments(), why, notFound)) return true;
  error_ = "cannot record " + path + ": " +
           (notFound ? std::string("the ffmpeg program was not found; install it (on Debian: "
                                   "apt-get install ffmpeg)")
                     : why);
  return false;
}

bool VideoRecorder::Frame(const Vga& vga) {
  IndicesToRgb(DisplayedIndices(vga), vga.dac().Colours().data(), rgb_.data());
  std::string why;
  if (encoder_.Write(rgb_.data(), rgb_.size(), why)) return true;
  // Usually ffmpeg has ended, and its exit status says more than the broken pipe.
  std::string ended;
  encoder_.Finish(ended);
  error_ = "cannot record " + path_ + ": " + (ended.empty() ? why : ended);
  return false;
}

bool VideoRecorder::Finish() {
  std::string why;
  if (!encoder_.Finish(why)) {
    error_ = "cannot record " + path_ + ": " + why;
    return false;
  }
  return file_.Commit(error_);
}
