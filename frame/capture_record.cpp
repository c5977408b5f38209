// Packing and unpacking capture records.
#include "frame/capture_record.h"

#include <string.h>

// Both directions copy mode, indices and DAC at offsets taken from the array sizes, so they must
// change together.
void PackCaptureRecord(const DisplayedFrame& frame, uint8_t* record) {
  record[0] = frame.mode;
  memcpy(record + 1, frame.indices.data(), frame.indices.size());
  memcpy(record + 1 + frame.indices.size(), frame.dac.data(), frame.dac.size());
}

DisplayedFrame UnpackCaptureRecord(const uint8_t* record) {
  DisplayedFrame frame;
  frame.mode = record[0];
  memcpy(frame.indices.data(), record + 1, frame.indices.size());
  // The DAC starts at byte 64001, past the mode and 64000 indices.
  memcpy(frame.dac.data(), record + 1 + frame.indices.size(), frame.dac.size());
  return frame;
}
