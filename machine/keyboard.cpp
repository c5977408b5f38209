// The BIOS keyboard buffer as a ring.
#include "machine/keyboard.h"

bool BiosKeyboard::Push(uint16_t keystroke) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = keystroke;
  ++count_;
  return true;
}

uint16_t BiosKeyboard::Take() {
  uint16_t keystroke = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return keystroke;
}
