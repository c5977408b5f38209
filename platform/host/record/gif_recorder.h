// A recording as an animated GIF at 320x200. GIF delays are whole centiseconds and browsers
// slow down any under 2, so the GIF shows the screen as it stands at every point of a
// 2-centisecond grid (50 a second) laid over the retraces' own times; grid points that look
// alike merge into one longer frame. A frame stores only the rectangle that changed.
#pragma once

#include <stdint.h>

#include <memory>

#include "platform/host/display/frame_colours.h"
#include "platform/host/machine/displayed_frame.h"
#include "platform/host/output/output_file.h"
#include "platform/host/record/changed_rectangle.h"
#include "platform/host/record/shown_picture.h"
#include "platform/host/session/frame_sink.h"

struct GifFileType;
struct ColorMapObject;

// GIF delays are 16 bits of centiseconds: a still picture longer than this many grid points
// (655.34 s) takes several frames.
constexpr uint64_t kGifLongestRun = 32767;

class GifRecorder : public FrameSink {
 public:
  GifRecorder();
  ~GifRecorder() override;
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };
  using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

  static int WriteBytes(GifFileType* gif, const uint8_t* data, int size);
  bool Sample(const DisplayedFrame& frame, const FrameColours& colours);
  bool WriteHeld();
  bool WriteStart();
  bool WriteImage(const ScreenRect& rect);
  bool GifFailed(int code);

  std::string path_;
  OutputFile file_;
  GifFileType* gif_ = nullptr;
  bool started_ = false;
  ColourMap global_;
  ColourMap local_;
  FrameColours globalColours_{};
  uint64_t retraces_ = 0;
  uint64_t gridPoints_ = 0;  // grid points sampled so far
  // The frame not yet written, and how many grid points it has shown.
  ShownPicture held_;
  uint64_t heldPoints_ = 0;
  // What a viewer shows once the frames written so far are drawn.
  std::unique_ptr<ScreenCanvas> canvas_;
  bool canvasDrawn_ = false;
};
