// Driving ffmpeg: the argument vector, one raw frame per retrace, and the end of the run.
#include "platform/host/record/video_recorder.h"

#include <initializer_list>

namespace {

constexpr char kEncoder[] = "ffmpeg";
constexpr char kOutputScale[] = "scale=1280:960:flags=neighbor,setsar=1";

void Append(std::vector<std::string>& args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
}

}  // namespace

std::vector<std::string> VideoRecorder::Arguments() const {
  const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
  const std::string rate = std::to_string(kRetracesPerKilosecond) + "/1000";
  std::vector<std::string> args = {kEncoder, "-hide_banner", "-loglevel", "error"};
  // In: raw RGB frames on standard input at the retrace rate.
  Append(args, {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", size});
  Append(args, {"-framerate", rate, "-i", "pipe:0", "-vf", kOutputScale});
  // Out: the format's encoder and container into the temporary file. "file:" keeps a name that
  // starts with "-" or looks like a URL an ordinary file name.
  for (const char* const* option = format_.codecOptions; *option != nullptr; ++option) {
    args.push_back(*option);
  }
  Append(args, {"-f", format_.muxer, "-y", "file:" + file_.TemporaryPath()});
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

bool VideoRecorder::Frame(const DisplayedFrame& frame) {
  FrameToRgb(frame, rgb_.data());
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
