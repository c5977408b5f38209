// The show's stack: anonymous memory with an inaccessible page below it, so that an overflow
// faults instead of corrupting the heap.
#include "machine/fiber_stack.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#if KORVELIN_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#endif

FiberStack::FiberStack() : guardBytes_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
  void* mapping = mmap(nullptr, guardBytes_ + kBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) {
    perror("korvelin: cannot map the show's stack");
    abort();
  }
  mapping_ = static_cast<uint8_t*>(mapping);
  mprotect(mapping_, guardBytes_, PROT_NONE);
}

FiberStack::~FiberStack() {
#if KORVELIN_FIBER_ASAN
  // A show stopped part-way leaves its frames' poisoning behind; memory mapped here later must
  // not inherit it.
  __asan_unpoison_memory_region(Bottom(), kBytes);
#endif
  munmap(mapping_, guardBytes_ + kBytes);
}
