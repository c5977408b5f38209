// The show's fiber on a native host: its own mapped stack, the processor's stack switch, and
// each switch announced to AddressSanitizer so that it knows which stack is live.
#include <stdio.h>
#include <stdlib.h>

#include "machine/fiber_stack.h"
#include "machine/show_fiber.h"
#include "machine/stack_switch.h"

struct ShowFiber::State {
  Entry entry;
  void* context;
  FiberStack stack;
  FiberSide host, show;
  StackSwitch switcher;

  State(Entry e, void* c) : entry(e), context(c), switcher(stack, &State::Start, this) {
    show.bottom = stack.Bottom();
    show.bytes = FiberStack::kBytes;
  }

  static void Start(void* argument) {
    auto* state = static_cast<State*>(argument);
    AnnounceArrival(state->show, state->host);
    state->entry(state->context);
    fputs("korvelin: the show's fiber returned\n", stderr);
    abort();
  }

  void LeaveShow(bool forever) {
    AnnounceSwitch(show, host, forever);
    switcher.ToHost();
    AnnounceArrival(show, host);
  }
};

ShowFiber::ShowFiber(Entry entry, void* context)
    : state_(std::make_unique<State>(entry, context)) {}

ShowFiber::~ShowFiber() = default;

void ShowFiber::SwitchToShow() {
  State& state = *state_;
  AnnounceSwitch(state.host, state.show);
  state.switcher.ToShow();
  AnnounceArrival(state.host, state.show);
}

void ShowFiber::SwitchToHost() {
  state_->LeaveShow(false);
}

void ShowFiber::LeaveForever() {
  state_->LeaveShow(true);
  abort();  // never resumed
}
