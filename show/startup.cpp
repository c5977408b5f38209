// The program's entry: loading the palette and the picture, then the show in order.
#include "palette/palette.h"
#include "platform/platform.h"
#include "show/show.h"

namespace {

// Each file's name is the end of the line that says it cannot be opened: KORVELIN.COM has
// room for each text once.
constexpr char kPaletteMissing[] = "KORVELIN: cannot open KORVELIN.PAL";
constexpr char kPictureMissing[] = "KORVELIN: cannot open KORVELIN.BIN";
constexpr uint16_t kNameStart = sizeof "KORVELIN: cannot open " - 1;
constexpr const char* kPaletteFile = kPaletteMissing + kNameStart;
constexpr const char* kPictureFile = kPictureMissing + kNameStart;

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
