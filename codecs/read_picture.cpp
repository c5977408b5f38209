// The file's size is checked, then it is read whole into memory, once, matched to a decoder by
// its signature, its claimed size checked, and only then decoded and turned upright.
#include "codecs/read_picture.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "codecs/decoders.h"
#include "codecs/orientation.h"
#include "output/files.h"
#include "picture/photo_limits.h"

namespace picture {

namespace {

constexpr const Decoder* kDecoders[] = {&kPngDecoder, &kJpegDecoder, &kGifDecoder, &kWebpDecoder};

// Straight alpha over a black background: each colour scaled by its opacity.
void LayOverBlack(RgbaImage& image) {
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    unsigned alpha = image.pixels[i + 3];
    if (alpha == 255) continue;
    for (size_t c = 0; c < 3; ++c) {
      image.pixels[i + c] = uint8_t((image.pixels[i + c] * alpha + 127) / 255);
    }
    image.pixels[i + 3] = 255;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads to the end, never past kMaxFileBytes: the size fstat gave may grow while it is read.
bool ReadAll(int fd, FileBytes& file, std::string& why) {
  uint8_t buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (file.size() + size_t(got) > photo_limits::kMaxFileBytes) {
      why = photo_limits::StreamSizeRefusal();
      return false;
    }
    file.insert(file.end(), buffer, buffer + got);
  }
}

// Why the file cannot be opened, in the words of the output files for links.
std::string OpenFailure(const std::string& path) {
  int error = errno;
  if (error == ELOOP) return "it is a link loop";
  if (error == ENOENT && output::NameExists(path)) return "it is a link to nothing";
  return strerror(error);
}

bool Load(const std::string& path, FileBytes& file, std::string& why) {
  Descriptor fd(output::OpenToRead(path));
  if (fd.get() < 0) {
    why = OpenFailure(path);
    return false;
  }
  struct stat info;
  if (fstat(fd.get(), &info) != 0) {
    why = strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    why = "it is a folder, not a picture";
    return false;
  }
  // A regular file's size is known before it is read; a pipe's only as it comes.
  if (S_ISREG(info.st_mode)) {
    why = photo_limits::FileSizeRefusal(uint64_t(info.st_size));
    if (!why.empty()) return false;
    file.reserve(size_t(info.st_size));
  }
  return ReadAll(fd.get(), file, why);
}

const Decoder* FindDecoder(const FileBytes& file) {
  for (const Decoder* decoder : kDecoders) {
    if (decoder->matches(file)) return decoder;
  }
  return nullptr;
}

bool SizeInRange(long long width, long long height, std::string& why) {
  why = photo_limits::PictureSizeRefusal(width, height);
  return why.empty();
}

// The decoder for the file's bytes, with its size from the header in range; null with the reason.
const Decoder* MatchedDecoder(const FileBytes& file, long long& width, long long& height,
                              std::string& why) {
  const Decoder* decoder = FindDecoder(file);
  if (decoder == nullptr) {
    why = photo_limits::FormatRefusal();
    return nullptr;
  }
  if (!decoder->size(file, width, height, why)) {
    why = std::string("its ") + decoder->name + " header is damaged (" + why + ")";
    return nullptr;
  }
  return SizeInRange(width, height, why) ? decoder : nullptr;
}

bool Matched(LoadedPicture& file, std::string& error) {
  std::string why;
  long long width = 0, height = 0;
  file.decoder = MatchedDecoder(file.bytes, width, height, why);
  if (file.decoder == nullptr) {
    error = photo_limits::Refusal(file.name, why);
    return false;
  }
  file.width = int(width);
  file.height = int(height);
  if (file.decoder->orientation != nullptr)
    file.orientation = file.decoder->orientation(file.bytes);
  return true;
}

// Whether the decoder kept to the header's size, shrunk no further than least asked for.
bool SizeAsAsked(const LoadedPicture& file, LeastSize least, const RgbaImage& decoded) {
  return decoded.width <= file.width && decoded.height <= file.height &&
         decoded.width >= std::min(least.width, file.width) &&
         decoded.height >= std::min(least.height, file.height) &&
         decoded.pixels.size() == size_t(decoded.width) * size_t(decoded.height) * 4;
}

}  // namespace

bool HasBytesAt(const FileBytes& file, size_t offset, const char* bytes, size_t length) {
  return file.size() >= offset + length && memcmp(file.data() + offset, bytes, length) == 0;
}

bool SwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

const char* PictureFormats() {
  return photo_limits::FormatNames();
}

bool LoadPicture(const std::string& path, LoadedPicture& file, std::string& error) {
  file = LoadedPicture{path, {}, nullptr};
  std::string why;
  if (!Load(path, file.bytes, why)) {
    error = photo_limits::Refusal(path, why);
    return false;
  }
  return Matched(file, error);
}

bool MatchPicture(const std::string& name, std::vector<uint8_t> bytes, LoadedPicture& file,
                  std::string& error) {
  file = LoadedPicture{name, std::move(bytes), nullptr};
  if (std::string why = photo_limits::FileSizeRefusal(file.bytes.size()); !why.empty()) {
    error = photo_limits::Refusal(name, why);
    return false;
  }
  return Matched(file, error);
}

bool DecodePicture(const LoadedPicture& file, RgbaImage& image, std::string& error,
                   LeastSize least) {
  const Decoder* decoder = file.decoder;
  if (decoder == nullptr) {
    error = photo_limits::Refusal(file.name, photo_limits::FormatRefusal());
    return false;
  }
  if (SwapsSides(file.orientation)) std::swap(least.width, least.height);
  std::string why;
  RgbaImage decoded;
  if (!decoder->decode(file.bytes, least, decoded, why)) {
    error =
        photo_limits::Refusal(file.name, "its picture data is damaged or cut short (" + why + ")");
    return false;
  }
  if (!SizeAsAsked(file, least, decoded)) {
    error = photo_limits::Refusal(file.name, "the decoder gave a picture of another size");
    return false;
  }
  image = std::move(decoded);
  TurnUpright(image, file.orientation);
  LayOverBlack(image);
  return true;
}

bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error) {
  LoadedPicture file;
  return LoadPicture(path, file, error) && DecodePicture(file, image, error);
}

}  // namespace picture
