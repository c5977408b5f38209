// A recording as an animated GIF at 320x200: the frames that GifFrames lays on the GIF's grid,
// written with giflib.
#pragma once

#include <stdint.h>

#include <memory>

#include "display/frame_colours.h"
#include "frame/displayed_frame.h"
#include "output/output_file.h"
#include "record/gif_frames.h"
#include "session/frame_sink.h"

// Passes each retrace to frames_, which calls back WriteImage once a picture's time on screen is
// known; giflib then sends the encoded bytes through WriteBytes to file_. Open must succeed before
// Frame, and Finish flushes what is still held.
struct GifFileType;
struct ColorMapObject;

class GifRecorder : public FrameSink, private GifImageWriter {
 public:
  GifRecorder();
  ~GifRecorder() override;
  bool Open(const std::string& path);
  bool Frame(const DisplayedFrame& frame) override;
  bool Finish() override;
  OutputFile* Output() override { return &file_; }

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };
  using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

  // Static to serve as giflib's callback; returning 0 makes giflib report the failed write.
  static int WriteBytes(GifFileType* gif, const uint8_t* data, int size);
  bool WriteImage(const GifImage& image) override;
  bool WriteStart(const FrameColours& colours);
  bool WritePixels(const GifImage& image);
  // Returns false always, keeping any earlier error_.
  bool GifFailed(int code);

  std::string path_;
  OutputFile file_;
  // Null before Open and after Finish, so the destructor closes only an unfinished recording.
  GifFileType* gif_ = nullptr;
  ColourMap global_;
  ColourMap local_;
  GifFrames frames_{*this};
};
