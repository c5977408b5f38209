// The closing sequence and the text it prints.
#include "palette/palette.h"
#include "platform/platform.h"
#include "show/show.h"

const char* OpenFailure;

// Four lines ending in CR LF, the third empty; the "$" ends it for DOS's print-string service.
const char ClosingText[] =
    "KORVELIN, a picture show for the VGA.\r\n"
    "Made by the Korvelin developers.\r\n"
    "\r\n"
    "Thank you for watching.\r\n$";

void CloseShow() {
  ReadKey();
  for (uint16_t i = 0; i < kPaletteBytes; ++i) TargetPalette[i] = 0;
  FadePalette();
  SetVideoMode(kModeText);
  PrintString(ClosingText);
  if (OpenFailure != nullptr) {
    // A show that could not load its data has failed, and says which file it missed.
    PrintErrorLine(OpenFailure);
    ExitProgram(1);
  }
  ExitProgram(0);
}
