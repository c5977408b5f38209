// What the recorder fuzzers feed a recorder: the displays an input makes, retrace by retrace,
// and a log of how each retrace looked, to hold the decoded recording against.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <array>
#include <vector>

#include "display/frame_colours.h"
#include "machine/memory.h"
#include "machine/take_displayed_frame.h"
#include "machine/vga.h"
#include "platform/platform.h"

// FNV-1a over red, green, blue bytes: equal pictures, equal hashes.
inline uint64_t HashRgb(const uint8_t* rgb, size_t size) {
  uint64_t hash = 14695981039346656037u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ rgb[i]) * 1099511628211u;
  return hash;
}

// The look of every retrace shown, as a hash of its RGB picture.
class ShownLog {
 public:
  void Add(const DisplayedFrame& frame) {
    if (looks_.empty() || !(frame == last_)) {
      last_ = frame;
      FrameToRgb(frame, rgb_.data());
      hash_ = HashRgb(rgb_.data(), rgb_.size());
    }
    looks_.push_back(hash_);
  }
  size_t Retraces() const { return looks_.size(); }
  uint64_t Look(size_t retrace) const { return looks_[retrace]; }  // from 0

 private:
  std::vector<uint64_t> looks_;
  DisplayedFrame last_;
  std::array<uint8_t, 3 * kScreenBytes> rgb_;
  uint64_t hash_ = 0;
};

// Each 4-byte step of the input: a byte of kind (mode change, screen run, colour, retraces) and
// its data. show(frame) is called for every retrace, and once more for the display as it
// stands at the end.
template <typename Show>
void PlaySteps(const uint8_t* data, size_t size, Show&& show) {
  static Vga vga;
  static DisplayedFrame frame;
  vga = Vga();
  memset(ScreenMemory, 0, sizeof ScreenMemory);
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const uint8_t* step = data + at;
    uint16_t value = static_cast<uint16_t>(step[1] | step[2] << 8);
    switch (step[0] & 3) {
      case 0:
        vga.SetMode(step[1] & 1 ? kModeGraphics : kModeText);
        break;
      case 1: {  // a run of one colour index somewhere on the screen
        size_t start = value % 64000;
        memset(ScreenMemory + start, step[3], 64000 - start < 320 ? 64000 - start : 320);
        break;
      }
      case 2:
        vga.OutPort(kDacIndexPort, step[1]);
        vga.OutPort(kDacDataPort, step[2]);
        vga.OutPort(kDacDataPort, step[3]);
        break;
      case 3:
        for (int repeat = 0; repeat <= (step[1] & 7); ++repeat) {
          TakeDisplayedFrame(vga, frame);
          show(frame);
        }
        break;
    }
  }
  // The display as it stands at the end is shown once more.
  TakeDisplayedFrame(vga, frame);
  show(frame);
}
