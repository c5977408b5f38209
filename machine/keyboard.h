// The BIOS keyboard buffer: up to 15 keystrokes, oldest first; a full buffer drops new ones.
#pragma once

#include <stdint.h>

class BiosKeyboard {
 public:
  static constexpr int kCapacity = 15;

  // False when the buffer is full and the keystroke is lost, as on the real BIOS.
  bool Push(uint16_t keystroke);
  bool Waiting() const { return count_ > 0; }
  int Count() const { return count_; }
  // The oldest keystroke; only when one is waiting.
  uint16_t Take();

 private:
  uint16_t keys_[kCapacity] = {};
  int head_ = 0;
  int count_ = 0;
};
