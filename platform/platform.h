// The machine as the show sees it: the video BIOS, the VGA's ports and retrace, the BIOS
// keyboard, DOS files and text output, and the memory primitives for Screen and Picture.
// Each program supplies its own implementation: platform/dos for real mode, machine/ for
// the emulated PC.
#pragma once

#include <stdint.h>

#include "platform/screen.h"

constexpr uint16_t kDacIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kZoomLineBytes = kScreenWidth + 6;

// Video BIOS, INT 10h function 00h.
void SetVideoMode(uint8_t mode);
// One byte to an I/O port; the show uses the DAC's index and data ports.
void OutPort(uint16_t port, uint8_t value);
// Returns as the next vertical retrace begins.
void WaitRetrace();

// BIOS keyboard, INT 16h: whether a keystroke waits (it stays), and taking one (waits for it).
bool KeyWaiting();
void ReadKey();

// DOS files, INT 21h. OpenFile returns a handle, or -1 when the open failed.
int16_t OpenFile(const char* name);
void ReadFile(int16_t handle, uint8_t* destination, uint16_t count);
void ReadFileToPicture(int16_t handle, uint16_t count);
void CloseFile(int16_t handle);

// Text up to its "$" to standard output; one line of text (zero-terminated, without line end)
// to standard error; the end of the program.
void PrintString(const char* text);
void PrintErrorLine(const char* text);
[[noreturn]] void ExitProgram(uint8_t code);

// Primitives over Screen and Picture, which the show never reaches through a pointer. A line
// is a buffer in ordinary memory. Picture offsets wrap at 16 bits; screen runs stay within the
// 64000 bytes of Screen. ExpandPictureToLine makes one screen row of a zoom view, zoom at least
// 2: line[x] = Picture[pictureOffset + x / zoom] for x < 320, in a line of kZoomLineBytes whose
// bytes past 320 it may overwrite.
void FillScreen(uint16_t offset, uint16_t count, uint8_t colour);
void CopyPictureToScreen(uint16_t screenOffset, uint16_t pictureOffset, uint16_t count);
void CopyPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t count);
void CopyLineToScreen(uint16_t screenOffset, const uint8_t* line, uint16_t count);
void ExpandPictureToLine(uint8_t* line, uint16_t pictureOffset, uint16_t zoom);

// Each program defines them, inline where a call would cost more than the work, in its own
// platform_primitives.h, found by include path: platform/dos or machine.
#include "platform_primitives.h"

// A definition whose parameters differ from the declaration above is an overload of its own,
// and decltype of an overloaded function's address does not compile.
template <typename Primitive>
constexpr bool kDefinedOnce = true;
static_assert(kDefinedOnce<decltype(&FillScreen)>);
static_assert(kDefinedOnce<decltype(&CopyPictureToScreen)>);
static_assert(kDefinedOnce<decltype(&CopyPictureToLine)>);
static_assert(kDefinedOnce<decltype(&CopyLineToScreen)>);
static_assert(kDefinedOnce<decltype(&ExpandPictureToLine)>);
