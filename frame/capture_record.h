// One capture record: what a retrace showed, as --capture writes it and the web page hands it
// out: 1 byte video mode, the 64000 bytes of Screen (zeros in text mode) and the 768 bytes of
// the DAC, with no header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame/displayed_frame.h"

constexpr size_t kCaptureRecordBytes = 1 + kScreenBytes + 3 * kDacColours;

// frame into record, which holds kCaptureRecordBytes.
void PackCaptureRecord(const DisplayedFrame& frame, uint8_t* record);
// The frame a record of kCaptureRecordBytes holds.
DisplayedFrame UnpackCaptureRecord(const uint8_t* record);
