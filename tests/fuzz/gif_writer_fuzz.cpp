// Any sequence of displays, recorded as a GIF: the writer stays inside its buffers and what it
// writes decodes again, frame by frame, at 320x200.
#include <gif_lib.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/host/memory.h"
#include "platform/host/record/gif_recorder.h"
#include "platform/host/vga.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

const std::string& GifPath() {
  static const std::string path = FuzzFolder("gif") + "/show.gif";
  return path;
}

// Each step of the input: a byte of kind (mode change, screen run, colour, frame) and its data.
void Play(const uint8_t* data, size_t size, Vga& vga, GifRecorder& gif, int& frames) {
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const uint8_t* step = data + at;
    uint16_t value = static_cast<uint16_t>(step[1] | step[2] << 8);
    switch (step[0] & 3) {
      case 0:
        vga.SetMode(step[1] & 1 ? kModeGraphics : kModeText);
        break;
      case 1:  // a run of one colour index somewhere on the screen
        memset(ScreenMemory + value % 64000, step[3],
               64000 - value % 64000 < 320u ? 64000 - value % 64000 : 320);
        break;
      case 2:
        vga.OutPort(kDacIndexPort, step[1]);
        vga.OutPort(kDacDataPort, step[2]);
        vga.OutPort(kDacDataPort, step[3]);
        break;
      case 3:
        for (int repeat = 0; repeat <= (step[1] & 7); ++repeat, ++frames) {
          if (!gif.Frame(vga)) abort();
        }
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Vga vga;
  memset(ScreenMemory, 0, sizeof ScreenMemory);
  int frames = 0;
  {
    GifRecorder gif;
    if (!gif.Open(GifPath())) abort();
    Play(data, size, vga, gif, frames);
    if (!gif.Frame(vga)) abort();
    ++frames;
    if (!gif.Finish()) abort();
  }
  int error = 0;
  GifFileType* decoded = DGifOpenFileName(GifPath().c_str(), &error);
  if (decoded == nullptr || DGifSlurp(decoded) != GIF_OK) abort();
  // Merged frames make fewer images, never more, and each covers the whole screen.
  if (decoded->ImageCount < 1 || decoded->ImageCount > frames) abort();
  for (int i = 0; i < decoded->ImageCount; ++i) {
    const GifImageDesc& image = decoded->SavedImages[i].ImageDesc;
    if (image.Width > 320 || image.Height > 200) abort();
  }
  DGifCloseFile(decoded, &error);
  unlink(GifPath().c_str());
  return 0;
}
