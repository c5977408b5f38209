// Any sequence of displays, recorded as a GIF: the writer stays inside its buffers, and what it
// writes decodes again, each image a rectangle on the 320x200 screen, every delay a whole
// number of 2-centisecond steps, and at each step the screen as the retrace then showed it.
#include <gif_lib.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "output/placing.h"
#include "record/frame_times.h"
#include "record/gif_recorder.h"
#include "tests/fuzz/display_steps.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const std::string& GifPath() {
  static const std::string path = FuzzFolder("gif") + "/show.gif";
  return path;
}

// Draws image i over the screen; aborts on an image outside it or a colour its map lacks.
void Draw(const GifFileType* gif, int i, std::array<uint8_t, 3 * kScreenBytes>& screen) {
  const SavedImage& image = gif->SavedImages[i];
  const GifImageDesc& desc = image.ImageDesc;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr || desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1 ||
      desc.Left + desc.Width > kScreenWidth || desc.Top + desc.Height > kScreenHeight ||
      (i == 0 && (desc.Width != kScreenWidth || desc.Height != kScreenHeight))) {
    abort();
  }
  for (int y = 0; y < desc.Height; ++y) {
    for (int x = 0; x < desc.Width; ++x) {
      int index = image.RasterBits[y * desc.Width + x];
      if (index >= map->ColorCount) abort();
      const GifColorType& colour = map->Colors[index];
      uint8_t* pixel = &screen[3 * ((desc.Top + y) * kScreenWidth + desc.Left + x)];
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
    }
  }
}

void CheckAgainst(const ShownLog& log, GifFileType* gif) {
  static std::array<uint8_t, 3 * kScreenBytes> screen;
  uint64_t steps = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    Draw(gif, i, screen);
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) != GIF_OK || control.DelayTime < 2 ||
        control.DelayTime % 2 != 0) {
      abort();
    }
    uint64_t look = HashRgb(screen.data(), screen.size());
    for (uint64_t end = steps + control.DelayTime / 2; steps < end; ++steps) {
      uint64_t retrace = RetraceAtGridPoint(steps);
      if (retrace >= log.Retraces() || log.Look(retrace) != look) abort();
    }
  }
  if (steps != GridPointsOfShow(log.Retraces())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto log = std::make_unique<ShownLog>();
  {
    GifRecorder gif;
    if (!gif.Open(GifPath())) abort();
    PlaySteps(data, size, [&](const DisplayedFrame& frame) {
      log->Add(frame);
      if (!gif.Frame(frame)) abort();
    });
    if (!gif.Finish()) abort();
    // A finished recording waits under its temporary name until the run places it.
    std::string error;
    if (!output::PlaceTogether({gif.Output()}, true, error)) abort();
  }
  int error = 0;
  GifFileType* decoded = DGifOpenFileName(GifPath().c_str(), &error);
  if (decoded == nullptr || DGifSlurp(decoded) != GIF_OK) abort();
  if (decoded->SWidth != kScreenWidth || decoded->SHeight != kScreenHeight) abort();
  CheckAgainst(*log, decoded);
  DGifCloseFile(decoded, &error);
  unlink(GifPath().c_str());
  return 0;
}
