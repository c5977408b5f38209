// The processor's part of the show's native fiber: saving one side's registers and going on
// with the other's, on x86-64 in a few instructions (stack_switch_x86_64.cpp), elsewhere with
// swapcontext (stack_switch_ucontext.cpp).
#pragma once

#include <memory>

#include "machine/fiber_stack.h"

class StackSwitch {
 public:
  using Start = void (*)(void* argument);

  // The show's side begins at start(argument) on stack with the first ToShow; start never
  // returns.
  StackSwitch(FiberStack& stack, Start start, void* argument);
  ~StackSwitch();
  StackSwitch(const StackSwitch&) = delete;
  StackSwitch& operator=(const StackSwitch&) = delete;

  // From the host's side; returns when the show calls ToHost.
  void ToShow();
  // From the show's side; returns at the next ToShow.
  void ToHost();

  struct Points;

 private:
  std::unique_ptr<Points> points_;
};
