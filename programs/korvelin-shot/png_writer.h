// Writing an RGB picture as a PNG file row by row with libpng, so that a long encoding can be
// given up between rows.
#pragma once

#include <stdint.h>

#include <string>

class OutputFile;

// Writes width x height RGB pixels (3 bytes each, rows one after another) into file. stopped,
// when given, is asked every few rows; when it says so, false is returned with error
// "interrupted". False with the reason on a failed write too.
bool WritePng(OutputFile& file, const uint8_t* rgb, int width, int height, bool (*stopped)(),
              std::string& error);
