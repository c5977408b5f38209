// A recording as an animated GIF at 320x200: every retrace's picture in the DAC's colours at
// that moment, equal consecutive retraces merged into one longer frame.
#pragma once

#include <stdint.h>

#include <array>
#include <memory>

#include "platform/host/frame_sink.h"
#include "platform/host/output/output_file.h"
#include "platform/host/record/displayed_frame.h"

struct GifFileType;
struct ColorMapObject;

// GIF frame delays are whole centiseconds in 16 bits; a longer still picture takes several.
constexpr uint64_t kGifLongestDelay = 65535;

// The time from the start of a recording to the start of retrace k, rounded to centiseconds.
// A frame's delay is the difference of two of these, so the rounding never accumulates.
constexpr uint64_t RetraceCentiseconds(uint64_t k) {
  return (k * 200000 + kVgaRetracesPerKilosecond) / (2 * kVgaRetracesPerKilosecond);
}

class GifRecorder : public FrameSink {
 public:
  GifRecorder();
  ~GifRecorder() override;
  bool Open(const std::string& path);
  bool Frame(const Vga& vga) override;
  bool Finish() override;

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };
  using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

  static int WriteBytes(GifFileType* gif, const uint8_t* data, int size);
  bool Holds(const uint8_t* indices, const DacColours& colours) const;
  uint64_t HeldDelay(uint64_t retraces) const;
  bool WriteHeld();
  bool WriteStart();
  bool GifFailed(int code);

  std::string path_;
  OutputFile file_;
  GifFileType* gif_ = nullptr;
  bool started_ = false;
  ColourMap global_;
  ColourMap local_;
  DacColours globalColours_{};
  // The frame not yet written: its picture and colours, and how many retraces it has shown.
  std::array<uint8_t, kFramePixels> heldIndices_{};
  DacColours heldColours_{};
  uint64_t heldRetraces_ = 0;
  uint64_t writtenRetraces_ = 0;
};
