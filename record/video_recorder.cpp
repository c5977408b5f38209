// Driving ffmpeg: the argument vector, one raw frame per retrace, and the end of the run.
#include "record/video_recorder.h"

#include <initializer_list>

#include "machine/vga.h"

namespace {

constexpr char kEncoder[] = "ffmpeg";
constexpr char kProbe[] = "ffprobe";

void Append(std::vector<std::string>& args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
}

// ffmpeg's messages with the output's own name for the one it was given.
std::string WithPath(std::string message, const std::string& path, const OutputFile& file) {
  for (bool pipe : {false, true}) {
    const std::string url = ChildOutputUrl(pipe, file);
    for (size_t at = message.find(url); at != std::string::npos; at = message.find(url, at)) {
      message.replace(at, url.size(), path);
      at += path.size();
    }
  }
  return message;
}

void AppendList(std::vector<std::string>& args, const char* const* list) {
  for (; *list != nullptr; ++list) args.push_back(*list);
}

}  // namespace

bool PrepareVideoPicture(RgbaPicture& picture) {
  ViewLayout place = FitPicture(kVideoWidth, kVideoHeight);
  place.width = kScreenWidth;
  place.prescaleX = 1;
  picture.PlaceAt(place);
  return picture.Resize(kScreenWidth, kVideoHeight);
}

std::vector<std::string> VideoRecorder::Arguments() const {
  const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kVideoHeight);
  // Whole columns widened by a whole number: nearest-neighbour is exact.
  const std::string widen = "scale=" + std::to_string(kVideoWidth) + ":" +
                            std::to_string(kVideoHeight) + ":flags=neighbor,setsar=1";
  const std::string rate = std::to_string(kRetracesPerKilosecond) + "/1000";
  std::vector<std::string> args = {kEncoder, "-hide_banner", "-loglevel", "error"};
  // In: raw RGBA frames with their rows at the final height on standard input at the retrace
  // rate.
  Append(args, {"-f", "rawvideo", "-pixel_format", "rgba", "-video_size", size});
  Append(args, {"-framerate", rate, "-i", "pipe:0", "-vf", widen});
  // Out: the format's encoder and container into the output we opened, which ffmpeg finds as
  // its descriptor kChildOutputFd; it never opens a path of its own.
  AppendList(args, format_.codecOptions);
  AppendList(args, file_.Direct() ? format_.streamOptions : format_.fileOptions);
  Append(args, {"-f", format_.muxer, "-y", ChildOutputUrl(file_.Direct(), file_)});
  return args;
}

bool VideoRecorder::Open(const std::string& path) {
  path_ = path;
  if (!PrepareVideoPicture(picture_)) {
    error_ = "cannot record " + path + ": out of memory";
    return false;
  }
  if (!file_.Open(path, error_)) return false;
  std::string why;
  if (!file_.Direct()) {
    encoder_.PassDescriptor(file_.Descriptor());
  } else if (!encoder_.ForwardOutputTo(file_, why)) {
    error_ = "cannot record " + path + ": " + why;
    return false;
  }
  bool notFound = false;
  if (encoder_.Start(Arguments(), why, notFound)) return true;
  error_ = "cannot record " + path + ": " +
           (notFound ? std::string("the ffmpeg program was not found; install it (on Debian: "
                                   "apt-get install ffmpeg)")
                     : why);
  return false;
}

bool VideoRecorder::Frame(const DisplayedFrame& frame) {
  picture_.Paint(frame);
  ++frames_;
  std::string why;
  if (encoder_.Write(picture_.Pixels(), picture_.Bytes(), why)) return true;
  // Usually ffmpeg has ended, and its exit status says more than the broken pipe.
  std::string ended;
  encoder_.Finish(ended);
  error_ = "cannot record " + path_ + ": " + WithPath(ended.empty() ? why : ended, path_, file_);
  return false;
}

// ffprobe, where it is installed, must open the finished file without an error.
bool VideoRecorder::ProbeFinished(std::string& why) const {
  PipedChild probe;
  probe.PassDescriptor(file_.Descriptor());
  bool notFound = false;
  if (!probe.Start({kProbe, "-v", "error", ChildOutputUrl(false, file_)}, why, notFound)) {
    return notFound;
  }
  return probe.Finish(why);
}

// ffmpeg can exit 0 after failing to write the end of the file (a full disk, for one): only an
// exit 0 with no error said and a file that is not empty, which ffprobe can open when it is
// there, count as a recording.
bool VideoRecorder::Finish() {
  std::string why;
  // With no retrace at all, a black screen, as the GIF and WebP recordings have: a video
  // needs a frame.
  if (frames_ == 0) {
    std::vector<uint8_t> black(picture_.Bytes(), 0);
    if (!encoder_.Write(black.data(), black.size(), why)) {
      error_ = "cannot record " + path_ + ": " + why;
      return false;
    }
  }
  if (!encoder_.Finish(why)) {
    error_ = "cannot record " + path_ + ": " + WithPath(why, path_, file_);
    return false;
  }
  uint64_t size = 0;
  if (!file_.Direct() && (!file_.WrittenSize(size) || size == 0)) {
    error_ = "cannot record " + path_ + ": ffmpeg wrote nothing";
    return false;
  }
  if (!file_.Direct() && !ProbeFinished(why)) {
    error_ = "cannot record " + path_ + ": the file ffmpeg made is not a video (" +
             WithPath(why, path_, file_) + ")";
    return false;
  }
  return file_.Close(error_);
}
