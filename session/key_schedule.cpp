// The keystroke schedule.
#include "session/key_schedule.h"

#include <algorithm>

namespace {
constexpr uint16_t kSpaceKeystroke = 0x3920;  // scan code 39h, ASCII space
}

KeySchedule::KeySchedule(std::vector<uint64_t> retraces) : retraces_(std::move(retraces)) {
  // Both deliveries walk forward from next_, so the times must ascend.
  std::sort(retraces_.begin(), retraces_.end());
}

void KeySchedule::DeliverDue(uint64_t retrace, BiosKeyboard& keyboard) {
  // With times 5, 5, 9 at retrace 7, two are pushed and next_ becomes 2.
  while (next_ < retraces_.size() && retraces_[next_] <= retrace) {
    keyboard.Push(kSpaceKeystroke);
    ++next_;
  }
}

bool KeySchedule::DeliverNext(BiosKeyboard& keyboard) {
  if (next_ == retraces_.size()) return false;
  keyboard.Push(kSpaceKeystroke);
  // Moves past it, so DeliverDue does not push it again when due.
  ++next_;
  return true;
}
