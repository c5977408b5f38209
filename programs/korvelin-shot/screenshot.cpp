// Reading one capture record, scaling it and writing the PNG.
#include "programs/korvelin-shot/screenshot.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "display/rgba_picture.h"
#include "frame/capture_record.h"
#include "output/output_file.h"
#include "output/stop_signals.h"
#include "programs/korvelin-shot/png_writer.h"

std::vector<uint8_t> ScaledPicture(const DisplayedFrame& frame, int width) {
  RgbaPicture picture;
  if (!picture.Resize(width, width * 3 / 4)) return {};
  picture.Paint(frame);
  size_t pixels = picture.Bytes() / 4;
  std::vector<uint8_t> rgb(3 * pixels);
  const uint8_t* rgba = picture.Pixels();
  for (size_t i = 0; i < pixels; ++i) memcpy(&rgb[3 * i], rgba + 4 * i, 3);
  return rgb;
}

std::vector<uint8_t> FittedPicture(const DisplayedFrame& frame, int width, int height) {
  int inner = std::max(4, std::min(width, height * 4 / 3) / 4 * 4);
  std::vector<uint8_t> screen = ScaledPicture(frame, inner);
  if (screen.empty()) return {};
  int innerHeight = inner * 3 / 4;
  int left = (width - inner) / 2, top = (height - innerHeight) / 2;
  std::vector<uint8_t> picture(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < innerHeight; ++y) {
    std::copy_n(&screen[3 * static_cast<size_t>(y) * inner], 3 * inner,
                &picture[3 * (static_cast<size_t>(top + y) * width + left)]);
  }
  return picture;
}

namespace {

using CaptureStream = std::unique_ptr<FILE, int (*)(FILE*)>;

CaptureStream OpenCapture(const std::string& capturePath, uint64_t& records, std::string& error) {
  CaptureStream capture(fopen(capturePath.c_str(), "rb"), fclose);
  if (capture == nullptr) {
    error = "cannot read " + capturePath + ": " + strerror(errno);
    return capture;
  }
  off_t size = fseeko(capture.get(), 0, SEEK_END) == 0 ? ftello(capture.get()) : -1;
  if (size < 0 || size % static_cast<off_t>(kCaptureRecordBytes) != 0) {
    error = capturePath + " is not a capture (not a whole number of records)";
    return CaptureStream(nullptr, fclose);
  }
  records = static_cast<uint64_t>(size) / kCaptureRecordBytes;
  return capture;
}

}  // namespace

bool CountCaptureRecords(const std::string& capturePath, uint64_t& records, std::string& error) {
  return OpenCapture(capturePath, records, error) != nullptr;
}

bool WriteScreenshot(const std::string& capturePath, uint64_t retrace, int width, int height,
                     const std::string& pngPath, OutputFile& png, std::string& error) {
  uint64_t records = 0;
  CaptureStream capture = OpenCapture(capturePath, records, error);
  if (capture == nullptr) return false;
  if (retrace == 0 || retrace > records) {
    error = capturePath + " has retraces 1 to " + std::to_string(records) + ", not " +
            std::to_string(retrace);
    return false;
  }
  std::vector<uint8_t> record(kCaptureRecordBytes);
  if (fseeko(capture.get(), static_cast<off_t>((retrace - 1) * kCaptureRecordBytes), SEEK_SET) !=
          0 ||
      fread(record.data(), 1, record.size(), capture.get()) != record.size()) {
    error = "cannot read " + capturePath;
    return false;
  }
  DisplayedFrame frame = UnpackCaptureRecord(record.data());
  std::vector<uint8_t> picture;
  if (height == 0) {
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
