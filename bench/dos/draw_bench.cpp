// DRAWBNCH.COM: frames per second of the drawing routines on the machine it runs on, printed as
// a table. Each routine is timed twice for about three seconds: paced, as the camera path runs
// (a retrace wait before each frame, so at most 70), and back to back, which shows the headroom.
// The clock is the BIOS timer tick (18.2 per second): polling the retrace between frames would
// miss every retrace that begins and ends during a draw.
#include "draw/draw.h"
#include "platform/dos/start.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kTicksPerCase = 55;            // about three seconds
constexpr uint32_t kTickRateTimes10000 = 182065;  // 18.2065 ticks a second

struct Case {
  const char* name;  // "$"-terminated, padded to the column
  uint16_t zoom;     // 0: ClearScreen
};

constexpr Case kCases[] = {
    {"zoom 2       $", 2}, {"zoom 3       $", 3},  {"zoom 4       $", 4}, {"zoom 5       $", 5},
    {"zoom 6       $", 6}, {"zoom 51      $", 51}, {"ClearScreen  $", 0},
};
constexpr uint16_t kCaseCount = sizeof kCases / sizeof kCases[0];

// The BIOS's count of timer ticks since midnight, at 0040:006C. The timer interrupt writes it,
// so it is read with interrupts off.
uint32_t TimerTicks() {
  uint32_t ticks;
  asm volatile(
      "movw $0x40, %%ax\n\t"
      "movw %%ax, %%gs\n\t"
      "cli\n\t"
      "movl %%gs:0x6c, %%eax\n\t"
      "sti"
      : "=a"(ticks));
  return ticks;
}

void DrawFrame(const Case& benchCase, uint16_t frame) {
  if (benchCase.zoom == 0) {
    ClearScreen();
    return;
  }
  // A view that moves one pixel a frame, as on the camera path, within the picture.
  DrawZoomView(static_cast<uint16_t>(frame % 100), benchCase.zoom);
}

// Frames drawn from one tick edge until kTicksPerCase ticks later, in tenths of a frame a second.
uint32_t FramesPerSecondTimes10(const Case& benchCase, bool paced) {
  uint32_t start = TimerTicks();
  while (TimerTicks() == start) {
  }
  start = TimerTicks();
  uint32_t frames = 0, elapsed = 0;
  do {
    if (paced) WaitRetrace();
    DrawFrame(benchCase, static_cast<uint16_t>(frames));
    ++frames;
    elapsed = TimerTicks() - start;
  } while (elapsed < kTicksPerCase);
  return frames * kTickRateTimes10000 / (elapsed * 1000);
}

// A number as text, with one decimal: tenths 723 becomes "72.3".
void PrintTenths(uint32_t tenths) {
  char text[16];
  char* at = text + sizeof text;
  *--at = '$';
  *--at = static_cast<char>('0' + tenths % 10);
  *--at = '.';
  tenths /= 10;
  do {
    *--at = static_cast<char>('0' + tenths % 10);
    tenths /= 10;
  } while (tenths != 0);
  while (at > text + sizeof text - 8) *--at = ' ';
  PrintString(at);
}

}  // namespace

void ProgramMain() {
  // The picture segment holds whatever memory held: the pixel values do not change the time.
  SetVideoMode(kModeGraphics);
  uint32_t paced[kCaseCount], unpaced[kCaseCount];
  for (uint16_t i = 0; i < kCaseCount; ++i) {
    paced[i] = FramesPerSecondTimes10(kCases[i], true);
    unpaced[i] = FramesPerSecondTimes10(kCases[i], false);
  }
  SetVideoMode(kModeText);
  PrintString("frames a second  paced  back to back\r\n$");
  for (uint16_t i = 0; i < kCaseCount; ++i) {
    PrintString(kCases[i].name);
    PrintTenths(paced[i]);
    PrintString("    $");
    PrintTenths(unpaced[i]);
    PrintString("\r\n$");
  }
  ExitProgram(0);
}
