// The stack switch on processors without one of our own: swapcontext between the host's saved
// context and the show's. Slower (each switch sets the signal mask), but portable.
#include <stdint.h>
#include <ucontext.h>

#include "machine/stack_switch.h"

struct StackSwitch::Points {
  ucontext_t host{};
  ucontext_t show{};
  Start start = nullptr;
  void* argument = nullptr;

  // makecontext passes int arguments only: the address goes in two halves.
  static void Begin(unsigned high, unsigned low) {
    auto* points = reinterpret_cast<Points*>((uintptr_t{high} << 32) | low);
    points->start(points->argument);
  }
};

StackSwitch::StackSwitch(FiberStack& stack, Start start, void* argument)
    : points_(std::make_unique<Points>()) {
  Points& points = *points_;
  points.start = start;
  points.argument = argument;
  getcontext(&points.show);
  points.show.uc_stack.ss_sp = stack.Bottom();
  points.show.uc_stack.ss_size = FiberStack::kBytes;
  points.show.uc_link = nullptr;
  auto address = reinterpret_cast<uintptr_t>(&points);
  makecontext(&points.show, reinterpret_cast<void (*)()>(&Points::Begin), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address));
}

StackSwitch::~StackSwitch() = default;

void StackSwitch::ToShow() {
  swapcontext(&points_->host, &points_->show);
}

void StackSwitch::ToHost() {
  swapcontext(&points_->show, &points_->host);
}
