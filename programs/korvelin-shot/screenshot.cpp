// Reading one capture record, scaling it and writing the PNG.
#include "programs/korvelin-shot/screenshot.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "display/rgba_picture.h"
#include "frame/capture_record.h"
#include "output/files.h"
#include "output/output_file.h"
#include "output/stop_signals.h"
#include "programs/korvelin-shot/png_writer.h"

// Paints the frame at 4:3 into an RGBA picture and packs it to three bytes a pixel, the layout
// WritePng takes. Width 640 gives 640x480, or 921600 bytes. An empty result means that the picture
// could not be sized.
std::vector<uint8_t> ScaledPicture(const DisplayedFrame& frame, int width) {
  RgbaPicture picture;
  if (!picture.Resize(width, width * 3 / 4)) return {};
  picture.Paint(frame);
  size_t pixels = picture.Bytes() / 4;
  std::vector<uint8_t> rgb(3 * pixels);
  const uint8_t* rgba = picture.Pixels();
  // The first three bytes of each four-byte pixel are kept and the fourth is dropped.
  for (size_t i = 0; i < pixels; ++i) memcpy(&rgb[3 * i], rgba + 4 * i, 3);
  return rgb;
}

// Centres the largest 4:3 picture that fits into width x height and leaves bars around it; empty
// when ScaledPicture fails.
std::vector<uint8_t> FittedPicture(const DisplayedFrame& frame, int width, int height) {
  // For 1920x1080 the height allows 1440, so the picture is 1440x1080 with 240 columns free on
  // each side. Rounding down to a multiple of 4 makes inner * 3 / 4 exact.
  int inner = std::max(4, std::min(width, height * 4 / 3) / 4 * 4);
  std::vector<uint8_t> screen = ScaledPicture(frame, inner);
  if (screen.empty()) return {};
  int innerHeight = inner * 3 / 4;
  int left = (width - inner) / 2, top = (height - innerHeight) / 2;
  // The vector starts as zeros, so whatever the rows below don't cover stays black.
  std::vector<uint8_t> picture(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < innerHeight; ++y) {
    std::copy_n(&screen[3 * static_cast<size_t>(y) * inner], 3 * inner,
                &picture[3 * (static_cast<size_t>(top + y) * width + left)]);
  }
  return picture;
}

namespace {

// A descriptor closed however the reading ends.
struct Descriptor {
  int fd;
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  // A copy would close the same descriptor a second time, perhaps after its number had been given
  // to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// Reads size bytes at offset, or from where the stream is when offset is negative; 0 when it
// ends first, -1 with errno on a failure.
ssize_t ReadWhole(int fd, uint8_t* data, size_t size, int64_t offset) {
  size_t got = 0;
  while (got < size) {
    ssize_t read = offset >= 0 ? output::ReadAt(fd, data + got, size - got, offset + int64_t(got))
                               : ::read(fd, data + got, size - got);
    // A signal arrived before any byte was read; the same read is tried again.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return -1;
    if (read == 0) break;
    got += size_t(read);
  }
  // Less than size when the input ended partway, which lets ReadFromStream tell a clean end (0)
  // from a record cut short.
  return ssize_t(got);
}

std::string NotACapture(const std::string& path) {
  return path + " is not a capture (not a whole number of records)";
}

// A file that can be read anywhere: its size says how many records it has.
bool ReadFromFile(int fd, const std::string& path, const std::vector<uint64_t>& retraces,
                  CaptureRecords& read, std::string& error, int64_t size) {
  if (size % int64_t(kCaptureRecordBytes) != 0) {
    error = NotACapture(path);
    return false;
  }
  read.count = uint64_t(size) / kCaptureRecordBytes;
  for (uint64_t retrace : retraces) {
    // Retraces count from 1. One outside the capture is skipped without an error here: the caller
    // finds it absent from read.records and can name the valid range from read.count. A retrace
    // asked for twice is read once.
    if (retrace == 0 || retrace > read.count || read.records.count(retrace) != 0) continue;
    std::vector<uint8_t> record(kCaptureRecordBytes);
    // Retrace 1 starts at offset 0. A short read counts as a failure too, as when the file shrinks
    // after its size was taken.
    if (ReadWhole(fd, record.data(), record.size(), int64_t((retrace - 1) * kCaptureRecordBytes)) !=
        ssize_t(record.size())) {
      error = "cannot read " + path;
      return false;
    }
    read.records[retrace] = std::move(record);
  }
  return true;
}

// A pipe, a FIFO or a device: read once from start to end, keeping the records asked for.
bool ReadFromStream(int fd, const std::string& path, const std::vector<uint64_t>& retraces,
                    CaptureRecords& read, std::string& error) {
  std::vector<uint8_t> record(kCaptureRecordBytes);
  // Reading goes on to the end even once every wanted record is found, since read.count must be
  // the capture's total and a cut-off last record must be noticed.
  for (;;) {
    ssize_t got = ReadWhole(fd, record.data(), record.size(), -1);
    if (got < 0) {
      error = "cannot read " + path + ": " + strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (size_t(got) < record.size()) {
      error = NotACapture(path);
      return false;
    }
    // Counted before the comparison, so that the first record is retrace 1, as in ReadFromFile.
    ++read.count;
    if (std::find(retraces.begin(), retraces.end(), read.count) != retraces.end()) {
      // Copied, not moved: the buffer is needed at full size for the next record.
      read.records[read.count] = record;
    }
  }
}

}  // namespace

bool ReadCaptureRecords(const std::string& capturePath, const std::vector<uint64_t>& retraces,
                        CaptureRecords& read, std::string& error) {
  // Both readers add to what read holds, and ReadFromStream counts up from zero.
  read = {};
  Descriptor capture(output::OpenToRead(capturePath));
  struct stat info;
  // fstat runs only on an open descriptor, and either failure leaves its reason in errno.
  if (capture.fd < 0 || fstat(capture.fd, &info) != 0) {
    error = "cannot read " + capturePath + ": " + strerror(errno);
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = "cannot read " + capturePath + ": it is a folder";
    return false;
  }
  if (S_ISREG(info.st_mode)) {
    return ReadFromFile(capture.fd, capturePath, retraces, read, error, info.st_size);
  }
  return ReadFromStream(capture.fd, capturePath, retraces, read, error);
}

// Draws the record and writes it through png, which is left closed but not yet placed: the caller
// does that once all its pictures are written. A height of 0 asks for plain 4:3 from the width;
// any other gives a fitted picture.
bool WriteScreenshot(const std::vector<uint8_t>& record, int width, int height,
                     const std::string& pngPath, OutputFile& png, std::string& error) {
  // UnpackCaptureRecord gets a bare pointer and cannot check the length itself.
  if (record.size() != kCaptureRecordBytes) {
    error = "no such record";
    return false;
  }
  DisplayedFrame frame = UnpackCaptureRecord(record.data());
  std::vector<uint8_t> picture;
  if (height == 0) {
    // The same formula as in ScaledPicture, since WritePng must be told the height that was really
    // drawn.
    height = width * 3 / 4;
    picture = ScaledPicture(frame, width);
  } else {
    picture = FittedPicture(frame, width, height);
  }
  if (picture.empty()) {
    error = "cannot draw a picture of " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels";
    return false;
  }
  // Encoding a large picture takes a while: a stop signal is answered between its rows.
  if (!png.Open(pngPath, error)) return false;
  return WritePng(png, picture.data(), width, height, stop::Requested, error) && png.Close(error);
}
