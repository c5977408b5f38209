// What every native implementation of the show's fiber shares: a stack mapped with a guard page
// below it, and the announcements AddressSanitizer needs of each switch between stacks (no-ops
// in other builds).
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELIN_FIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVELIN_FIBER_ASAN 1
#endif
#if KORVELIN_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

class FiberStack {
 public:
  // The show needs a few kilobytes; the sanitizers' larger frames and the host's services (file
  // reads, console output) fit with room to spare.
  static constexpr size_t kBytes = 512 * 1024;

  FiberStack();  // aborts when the memory cannot be mapped
  ~FiberStack();
  FiberStack(const FiberStack&) = delete;
  FiberStack& operator=(const FiberStack&) = delete;

  uint8_t* Bottom() const { return mapping_ + guardBytes_; }
  uint8_t* Top() const { return Bottom() + kBytes; }

 private:
  uint8_t* mapping_ = nullptr;
  size_t guardBytes_ = 0;
};

// One side of the switches: where its stack lies, for the sanitizer, and its fake stack.
struct FiberSide {
  const void* bottom = nullptr;
  size_t bytes = 0;
  void* fakeStack = nullptr;
};

// Before leaving from for to; forever when from is never resumed.
inline void AnnounceSwitch([[maybe_unused]] FiberSide& from, [[maybe_unused]] const FiberSide& to,
                           [[maybe_unused]] bool forever = false) {
#if KORVELIN_FIBER_ASAN
  __sanitizer_start_switch_fiber(forever ? nullptr : &from.fakeStack, to.bottom, to.bytes);
#endif
}

// On arriving back in side; learns where the side it came from lies.
inline void AnnounceArrival([[maybe_unused]] FiberSide& side,
                            [[maybe_unused]] FiberSide& cameFrom) {
#if KORVELIN_FIBER_ASAN
  __sanitizer_finish_switch_fiber(side.fakeStack, &cameFrom.bottom, &cameFrom.bytes);
#endif
}
