// Scripted keystrokes for headless runs: each arrives as its retrace begins, or at once when
// the show blocks for a key before then.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "machine/keyboard.h"

class KeySchedule {
 public:
  explicit KeySchedule(std::vector<uint64_t> retraces);
  // Puts every keystroke due by this retrace into the keyboard.
  void DeliverDue(uint64_t retrace, BiosKeyboard& keyboard);
  // Puts the next scheduled keystroke into the keyboard now; false when none is left.
  bool DeliverNext(BiosKeyboard& keyboard);

 private:
  std::vector<uint64_t> retraces_;  // sorted
  size_t next_ = 0;
};
