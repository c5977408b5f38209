// The recording formats: GIF by giflib, animated WebP by libwebp, and video containers through
// ffmpeg with an encoder each that suits them.
#include "record/recorder.h"

#include <string.h>
#include <strings.h>

#include "record/gif_recorder.h"
#include "record/video_recorder.h"
#include "record/webp_recorder.h"

namespace {

constexpr char kGifExtension[] = ".gif";
constexpr char kWebpExtension[] = ".webp";

// H.264 in 4:2:0 plays everywhere; "veryfast" keeps up with a live window on most machines.
constexpr const char* kH264[] = {"-c:v", "libx264",  "-preset", "veryfast", "-crf",
                                 "18",   "-pix_fmt", "yuv420p", nullptr};
// An MP4 file has its index moved to the front, for playing while it downloads; where the
// destination cannot seek (a FIFO, a pipe, standard output) it is fragmented MP4 instead,
// which is written front to back.
constexpr const char* kMp4File[] = {"-movflags", "+faststart", nullptr};
constexpr const char* kMp4Stream[] = {"-movflags", "+frag_keyframe+empty_moov+default_base_moof",
                                      nullptr};
constexpr const char* kNone[] = {nullptr};
// VP9 at its realtime speed: its other settings take minutes for a 20-second show.
constexpr const char* kVp9[] = {"-c:v",    "libvpx-vp9", "-crf",     "24",        "-b:v",
                                "0",       "-deadline",  "realtime", "-cpu-used", "8",
                                "-row-mt", "1",          "-pix_fmt", "yuv420p",   nullptr};

// Matroska and WebM need no seeking: on a pipe ffmpeg leaves out only the index at the end.
constexpr VideoFormat kVideoFormats[] = {
    {".mp4", "mp4", kH264, kMp4File, kMp4Stream},
    {".webm", "webm", kVp9, kNone, kNone},
    {".mkv", "matroska", kH264, kNone, kNone},
};

bool EndsWith(const std::string& path, const char* extension) {
  size_t length = strlen(extension);
  return path.size() > length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

const VideoFormat* FindVideoFormat(const std::string& path) {
  for (const VideoFormat& format : kVideoFormats) {
    if (EndsWith(path, format.extension)) return &format;
  }
  return nullptr;
}

template <typename Recorder>
std::unique_ptr<FrameSink> Opened(std::unique_ptr<Recorder> recorder, const std::string& path,
                                  std::string& error) {
  if (recorder->Open(path)) return recorder;
  error = recorder->Error();
  return nullptr;
}

}  // namespace

bool IsRecordingName(const std::string& path) {
  return EndsWith(path, kGifExtension) || EndsWith(path, kWebpExtension) ||
         FindVideoFormat(path) != nullptr;
}

const char* RecordingNames() {
  return ".gif, .webp, .mp4, .webm or .mkv";
}

std::unique_ptr<FrameSink> OpenRecorder(const std::string& path, std::string& error) {
  if (EndsWith(path, kGifExtension)) return Opened(std::make_unique<GifRecorder>(), path, error);
  if (EndsWith(path, kWebpExtension)) return Opened(std::make_unique<WebpRecorder>(), path, error);
  if (const VideoFormat* format = FindVideoFormat(path)) {
    return Opened(std::make_unique<VideoRecorder>(*format), path, error);
  }
  error = "cannot record " + path + ": the name must end in " + RecordingNames();
  return nullptr;
}
