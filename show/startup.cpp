// The program's entry: loading the palette and the picture, then the show in order.
#include "palette/palette.h"
#include "platform/platform.h"
#include "show/data_files.h"
#include "show/show.h"

namespace {

void LoadPalette() {
  int16_t handle = OpenFile(kPaletteFile);
  if (handle < 0) {
    OpenFailure = kPaletteMissing;
    CloseShow();
  }
  ReadFile(handle, TargetPalette, kPaletteBytes);
  CloseFile(handle);
  KeepDacBits();
}

void LoadPicture() {
  int16_t handle = OpenFile(kPictureFile);
  if (handle < 0) {
    OpenFailure = kPictureMissing;
    CloseShow();
  }
  ReadFileToPicture(handle, kScreenBytes);
  CloseFile(handle);
}

}  // namespace

void RunShow() {
  LoadPalette();
  LoadPicture();
  SetVideoMode(kModeGraphics);
  // WorkingPalette is still all zero: every colour goes black, with no retrace wait.
  for (uint16_t first = 0; first < 256; first += 64) SetPaletteQuarter(static_cast<uint8_t>(first));
  RunOpeningSequence();
  RunStretchCycle();
}
