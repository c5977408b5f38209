// The show's fiber on native hosts other than x86-64: swapcontext between the host's context and
// the show's. Slower than a bare stack switch (each one sets the signal mask), but portable.
#include <stdio.h>
#include <stdlib.h>
#include <ucontext.h>

#include "platform/host/machine/fiber_stack.h"
#include "platform/host/machine/show_fiber.h"

struct ShowFiber::State {
  FiberStack stack;
  ucontext_t hostContext{};
  ucontext_t showContext{};
  FiberSide host, show;
  Entry entry = nullptr;
  void* context = nullptr;

  // makecontext passes int arguments only: the state's address goes in two halves.
  static void Start(unsigned high, unsigned low) {
    auto* state = reinterpret_cast<State*>((uintptr_t{high} << 32) | low);
    AnnounceArrival(state->show, state->host);
    state->entry(state->context);
    fputs("korvelin: the show's fiber returned\n", stderr);
    abort();
  }

  void LeaveShow(bool forever) {
    AnnounceSwitch(show, host, forever);
    swapcontext(&showContext, &hostContext);
    AnnounceArrival(show, host);
  }
};

ShowFiber::ShowFiber(Entry entry, void* context) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.entry = entry;
  state.context = context;
  state.show.bottom = state.stack.Bottom();
  state.show.bytes = FiberStack::kBytes;
  getcontext(&state.showContext);
  state.showContext.uc_stack.ss_sp = state.stack.Bottom();
  state.showContext.uc_stack.ss_size = FiberStack::kBytes;
  state.showContext.uc_link = nullptr;
  auto address = reinterpret_cast<uintptr_t>(&state);
  makecontext(&state.showContext, reinterpret_cast<void (*)()>(&State::Start), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address));
}

ShowFiber::~ShowFiber() = default;

void ShowFiber::SwitchToShow() {
  State& state = *state_;
  AnnounceSwitch(state.host, state.show);
  swapcontext(&state.hostContext, &state.showContext);
  AnnounceArrival(state.host, state.show);
}

void ShowFiber::SwitchToHost() {
  state_->LeaveShow(false);
}

void ShowFiber::LeaveForever() {
  state_->LeaveShow(true);
  abort();  // never resumed
}
