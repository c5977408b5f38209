// An animated GIF of the show at 320x200, encoded with giflib into any destination of bytes:
// the frames that GifFrames lays on the GIF's grid. korvelin --record writes it into a file, the
// page's recorder into memory, so both make the same bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "display/frame_colours.h"
#include "frame/displayed_frame.h"
#include "record/gif_frames.h"

struct GifFileType;
struct ColorMapObject;

// Where the encoded bytes go, in order. False with a one-line reason when they cannot.
class GifDestination {
 public:
  virtual ~GifDestination() = default;
  virtual bool Write(const uint8_t* data, size_t size, std::string& error) = 0;
};

class GifEncoder : private GifImageWriter {
 public:
  // name is what messages call the GIF: its path, or how the page calls it.
  GifEncoder(GifDestination& destination, std::string name);
  ~GifEncoder() override;
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // Each false with the reason in Error(); after one, the GIF is not to be used.
  bool Open();
  bool Frame(const DisplayedFrame& frame);
  // Writes the last frame and the trailer.
  bool Finish();
  const std::string& Error() const { return error_; }

 private:
  struct MapDeleter {
    void operator()(ColorMapObject* map) const;
  };
  using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

  static int WriteBytes(GifFileType* gif, const uint8_t* data, int size);
  bool WriteImage(const GifImage& image) override;
  bool WriteStart(const FrameColours& colours);
  bool WritePixels(const GifImage& image);
  bool GifFailed(int code);

  GifDestination& destination_;
  std::string name_;
  std::string error_;
  GifFileType* gif_ = nullptr;
  ColourMap global_;
  ColourMap local_;
  GifFrames frames_{*this};
};
