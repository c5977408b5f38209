// The file is read whole into memory (bounded), matched to a decoder by its signature, its
// claimed size checked, and only then decoded.
#include "picture/codecs/read_picture.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picture/codecs/decoders.h"

namespace picture {

namespace {

// Turns a path into an opaque picture or a one-line error. OpenPicture does what probing and
// reading share, and the first entry of this table whose signature matches handles the file from
// then on. The helpers put a bare reason in why, and OpenPicture or ReadPicture adds the path to
// it. Only ReadPicture goes on to decode.
constexpr const Decoder* kDecoders[] = {&kPngDecoder, &kJpegDecoder, &kGifDecoder, &kWebpDecoder};

// Straight alpha over a black background: each colour scaled by its opacity.
void LayOverBlack(RgbaImage& image) {
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    unsigned alpha = image.pixels[i + 3];
    if (alpha == 255) continue;
    for (size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest value: 200 at alpha 128 becomes (25600 + 127) / 255 =
      // 100.
      image.pixels[i + c] = uint8_t((image.pixels[i + c] * alpha + 127) / 255);
    }
    image.pixels[i + 3] = 255;
  }
}

// Closes the file on every return path of Load. Copying is deleted because two owners would close
// the same number twice.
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

bool ReadAll(int fd, FileBytes& file, std::string& why) {
  uint8_t buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal before any byte came is retried, not reported as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = strerror(errno);
      return false;
    }
    if (got == 0) return true;
    // Checked before the bytes are appended, so the limit holds even for a pipe, whose length is
    // not known beforehand.
    if (file.size() + size_t(got) > kMaxSourceFileBytes) {
      why = "the file is larger than " + std::to_string(kMaxSourceFileBytes >> 20) + " MiB";
      return false;
    }
    file.insert(file.end(), buffer, buffer + got);
  }
}

bool Load(const std::string& path, FileBytes& file, std::string& why) {
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat info;
  // When open fails, fstat is not called, so errno still holds the reason from open.
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) {
    why = strerror(errno);
    return false;
  }
  // Opening a folder read-only succeeds, so it is caught here with a clearer reason than a failed
  // read would give.
  if (S_ISDIR(info.st_mode)) {
    why = "it is a folder, not a picture";
    return false;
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
  if (width <= 0 || height <= 0) {
    why = "the picture has no pixels";
    return false;
  }
  // The sides are tested before the product is taken: a PNG header can claim 4294967295 for each,
  // and multiplying those would overflow long long.
  if (width > kMaxSourceSide || height > kMaxSourceSide || width * height > kMaxSourcePixels) {
    why = "its size " + std::to_string(width) + "x" + std::to_string(height) +
          " is out of range (sides up to " + std::to_string(kMaxSourceSide) + " pixels, at most " +
          std::to_string(kMaxSourcePixels / 1'000'000) + " megapixels)";
    return false;
  }
  return true;
}

// The file loaded and matched to its decoder, with a size in range; null with the reason.
const Decoder* MatchedDecoder(const std::string& path, FileBytes& file, std::string& why) {
  if (!Load(path, file, why)) return nullptr;
  const Decoder* decoder = FindDecoder(file);
  if (decoder == nullptr) {
    why = std::string("not a picture this tool reads (it reads ") + PictureFormats() + ")";
    return nullptr;
  }
  long long width = 0, height = 0;
  if (!decoder->size(file, width, height, why)) {
    why = std::string("its ") + decoder->name + " header is damaged (" + why + ")";
    return nullptr;
  }
  return SizeInRange(width, height, why) ? decoder : nullptr;
}

const Decoder* OpenPicture(const std::string& path, FileBytes& file, std::string& error) {
  std::string why;
  const Decoder* decoder = MatchedDecoder(path, file, why);
  if (decoder == nullptr) error = "cannot read " + path + ": " + why;
  return decoder;
}

}  // namespace

bool HasBytesAt(const FileBytes& file, size_t offset, const char* bytes, size_t length) {
  // The length is compared first, so a file too short for the signature is no match and nothing
  // past its end is read.
  return file.size() >= offset + length && memcmp(file.data() + offset, bytes, length) == 0;
}

const char* PictureFormats() {
  return "PNG, JPEG, GIF and WebP";
}

// Loads the whole file and checks its header but decodes no pixels, so a picture that passes here
// can still fail in ReadPicture.
bool ProbePicture(const std::string& path, std::string& error) {
  FileBytes file;
  return OpenPicture(path, file, error) != nullptr;
}

bool ReadPicture(const std::string& path, RgbaImage& image, std::string& error) {
  FileBytes file;
  const Decoder* decoder = OpenPicture(path, file, error);
  if (decoder == nullptr) return false;
  std::string why;
  // Decoded into a local, so that the caller's image is unchanged when anything fails.
  RgbaImage decoded;
  if (!decoder->decode(file, decoded, why)) {
    error = "cannot read " + path + ": its picture data is damaged or cut short (" + why + ")";
    return false;
  }
  // The decoder's result is checked as well as the header's claim; LayOverBlack walks the pixels
  // in steps of four and relies on whole RGBA groups.
  if (!SizeInRange(decoded.width, decoded.height, why) ||
      decoded.pixels.size() != size_t(decoded.width) * size_t(decoded.height) * 4) {
    error = "cannot read " + path + ": the decoder gave a picture of another size";
    return false;
  }
  image = std::move(decoded);
  LayOverBlack(image);
  return true;
}

}  // namespace picture
