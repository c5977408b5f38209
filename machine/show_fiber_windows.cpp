// The show's fiber on Windows: one of Windows' own fibers, the host's thread turned into a fiber
// at the first switch (or taken as it is when it is one already).
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "machine/show_fiber.h"

namespace {

constexpr SIZE_T kStackBytes = 512 * 1024;

}  // namespace

struct ShowFiber::State {
  Entry entry;
  void* context;
  void* host = nullptr;
  void* show = nullptr;

  static void WINAPI Start(void* argument) {
    auto* state = static_cast<State*>(argument);
    state->entry(state->context);
    fputs("korvelin: the show's fiber returned\n", stderr);
    abort();
  }
};

ShowFiber::ShowFiber(Entry entry, void* context) : state_(std::make_unique<State>()) {
  state_->entry = entry;
  state_->context = context;
  state_->show = CreateFiber(kStackBytes, &State::Start, state_.get());
  if (state_->show == nullptr) {
    fputs("korvelin: no memory for the show's stack\n", stderr);
    abort();
  }
}

ShowFiber::~ShowFiber() {
  DeleteFiber(state_->show);
}

namespace {

// The host's thread as a fiber. GetCurrentFiber reads the thread's block through gs, which
// GCC takes for an array of no elements.
void* HostFiber() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  return IsThreadAFiber() ? GetCurrentFiber() : ConvertThreadToFiber(nullptr);
#pragma GCC diagnostic pop
}

}  // namespace

void ShowFiber::SwitchToShow() {
  state_->host = HostFiber();
  SwitchToFiber(state_->show);
}

void ShowFiber::SwitchToHost() {
  SwitchToFiber(state_->host);
}

void ShowFiber::LeaveForever() {
  SwitchToFiber(state_->host);
  abort();  // never resumed
}
