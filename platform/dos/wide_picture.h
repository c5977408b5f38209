// Copies of Picture widened two and three times, each picture byte repeated, in the memory DOS
// gave the program beyond Picture's segment. They make a zoom line one move of whole
// doublewords (zoom 2 and 3) or one word read per block (zoom 4 and 5).
#pragma once

#include <stdint.h>

namespace dos {

// Places the copies from segment first up to memoryEnd, the end of the program's memory; a
// copy that does not fit is left out, and its zooms are drawn from Picture.
void PlaceWideCopies(uint16_t first, uint16_t memoryEnd);

}  // namespace dos

// Widens Picture as it now is into every copy placed.
extern "C" void WidenPicture();
