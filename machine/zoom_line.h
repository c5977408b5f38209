// The two ways the emulated PC expands a picture row into a zoom view's screen line: byte
// shuffles where the processor has SSSE3, wide stores everywhere. ExpandPictureToLine picks one
// once; both are here so that tests can hold each to the same result.
#pragma once

#include <stdint.h>

// Whether this processor can run ExpandWithShuffles.
bool CanExpandWithShuffles();
void ExpandWithShuffles(uint8_t* line, uint16_t pictureOffset, uint16_t zoom);
void ExpandWithStores(uint8_t* line, uint16_t pictureOffset, uint16_t zoom);
