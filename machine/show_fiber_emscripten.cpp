// The show's fiber in a browser: an Emscripten fiber over Asyncify, which unwinds the stack
// that switches away into a buffer of its own and rewinds the other from its buffer. The C
// stack of the show is ordinary memory; the host's is the page's own call into WebAssembly.
#include <emscripten/fiber.h>
#include <stdint.h>

#include <cstdlib>
#include <memory>

#include "machine/show_fiber.h"

namespace {

// The show needs a few kilobytes of C stack; the services (file reads, console output) fit
// with room to spare.
constexpr size_t kStackBytes = 256 * 1024;
// Asyncify saves the locals of every frame between a switch and the page's call: a handful of
// frames on each side.
constexpr size_t kUnwindBytes = 64 * 1024;

}  // namespace

struct ShowFiber::State {
  emscripten_fiber_t host{};
  emscripten_fiber_t show{};
  alignas(16) uint8_t stack[kStackBytes];
  alignas(16) uint8_t hostUnwind[kUnwindBytes];
  alignas(16) uint8_t showUnwind[kUnwindBytes];
  Entry entry = nullptr;
  void* context = nullptr;

  static void Start(void* state) {
    auto* self = static_cast<State*>(state);
    self->entry(self->context);
    abort();  // the entry never returns
  }
};

ShowFiber::ShowFiber(Entry entry, void* context) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.entry = entry;
  state.context = context;
  emscripten_fiber_init(&state.show, &State::Start, &state, state.stack, kStackBytes,
                        state.showUnwind, kUnwindBytes);
}

ShowFiber::~ShowFiber() = default;

void ShowFiber::SwitchToShow() {
  State& state = *state_;
  // The host's stack is whichever call from the page is running now.
  emscripten_fiber_init_from_current_context(&state.host, state.hostUnwind, kUnwindBytes);
  emscripten_fiber_swap(&state.host, &state.show);
}

void ShowFiber::SwitchToHost() {
  emscripten_fiber_swap(&state_->show, &state_->host);
}

void ShowFiber::LeaveForever() {
  SwitchToHost();
  abort();  // never resumed
}
