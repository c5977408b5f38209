// The show's fiber on a native host: a stack from mmap with a guard page below it, switched with
// swapcontext. Under AddressSanitizer each switch is announced, so that it knows which stack
// is live.
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host/machine/show_fiber.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELIN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVELIN_ASAN 1
#endif

#if KORVELIN_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The show needs a few kilobytes; the sanitizers' larger frames and the host's services
// (file reads, console output) fit with room to spare.
constexpr size_t kStackBytes = 512 * 1024;

size_t PageBytes() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

struct ShowFiber::State {
  ucontext_t host{};
  ucontext_t show{};
  uint8_t* mapping = nullptr;  // guard page, then the stack
  size_t mappingBytes = 0;
  Entry entry = nullptr;
  void* context = nullptr;
#if KORVELIN_ASAN
  void* hostFakeStack = nullptr;
  const void* hostStackBottom = nullptr;
  size_t hostStackBytes = 0;
#endif

  uint8_t* StackBottom() const {
    return mapping + PageBytes();
  }

  // makecontext passes int arguments only: the state's address goes in two halves.
  static void Start(unsigned high, unsigned low) {
    auto* state = reinterpret_cast<State*>((uintptr_t{high} << 32) | low);
#if KORVELIN_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &state->hostStackBottom, &state->hostStackBytes);
#endif
    state->entry(state->context);
    fputs("korvelin: the show's fiber returned\n", stderr);
    abort();
  }

  void SwitchFromShow(bool forever) {
#if KORVELIN_ASAN
    void* fakeStack = nullptr;
    __sanitizer_start_switch_fiber(forever ? nullptr : &fakeStack, hostStackBottom, hostStackBytes);
#endif
    swapcontext(&show, &host);
#if KORVELIN_ASAN
    __sanitizer_finish_switch_fiber(fakeStack, &hostStackBottom, &hostStackBytes);
#endif
    (void)forever;
  }
};

ShowFiber::ShowFiber(Entry entry, void* context) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.entry = entry;
  state.context = context;
  state.mappingBytes = PageBytes() + kStackBytes;
  void* mapping = mmap(nullptr, state.mappingBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) {
    perror("korvelin: cannot map the show's stack");
    abort();
  }
  state.mapping = static_cast<uint8_t*>(mapping);
  mprotect(state.mapping, PageBytes(), PROT_NONE);  // an overflow faults instead of corrupting
  getcontext(&state.show);
  state.show.uc_stack.ss_sp = state.StackBottom();
  state.show.uc_stack.ss_size = kStackBytes;
  state.show.uc_link = nullptr;
  auto address = reinterpret_cast<uintptr_t>(&state);
  makecontext(&state.show, reinterpret_cast<void (*)()>(&State::Start), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address));
}

ShowFiber::~ShowFiber() {
#if KORVELIN_ASAN
  // A show stopped part-way leaves its frames' poisoning behind; the next mapping at this
  // address must not inherit it.
  __asan_unpoison_memory_region(state_->StackBottom(), kStackBytes);
#endif
  munmap(state_->mapping, state_->mappingBytes);
}

void ShowFiber::SwitchToShow() {
  State& state = *state_;
#if KORVELIN_ASAN
  __sanitizer_start_switch_fiber(&state.hostFakeStack, state.StackBottom(), kStackBytes);
#endif
  swapcontext(&state.host, &state.show);
#if KORVELIN_ASAN
  __sanitizer_finish_switch_fiber(state.hostFakeStack, nullptr, nullptr);
#endif
}

void ShowFiber::SwitchToHost() {
  state_->SwitchFromShow(false);
}

void ShowFiber::LeaveForever() {
  state_->SwitchFromShow(true);
  abort();  // never resumed
}
