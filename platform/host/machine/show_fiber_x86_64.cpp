// The show's fiber on x86-64: a switch of stack pointers in a few instructions, saving what the
// System V ABI has a called function keep (rbx, rbp, r12-r15, the SSE and x87 control words).
// No system call and no signal mask per switch, unlike swapcontext, which also makes
// AddressSanitizer warn.
#include <stdio.h>
#include <stdlib.h>

#include "platform/host/machine/fiber_stack.h"
#include "platform/host/machine/show_fiber.h"

// korvelin_switch_stack(void** save, void* next): pushes the kept registers, stores the stack
// pointer in *save, and pops the registers of the stack next points into.
// korvelin_fiber_start: where a new stack's first switch returns to; calls r13(r12).
asm(R"(
  .text
  .p2align 4
  .globl korvelin_switch_stack
  .type korvelin_switch_stack, @function
korvelin_switch_stack:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size korvelin_switch_stack, .-korvelin_switch_stack

  .p2align 4
  .type korvelin_fiber_start, @function
korvelin_fiber_start:
  movq %r12, %rdi
  callq *%r13
  ud2
  .size korvelin_fiber_start, .-korvelin_fiber_start
)");

extern "C" void korvelin_switch_stack(void** save, void* next);
extern "C" void korvelin_fiber_start();

struct ShowFiber::State {
  FiberStack stack;
  void* hostPointer = nullptr;
  void* showPointer = nullptr;
  FiberSide host, show;
  Entry entry = nullptr;
  void* context = nullptr;

  static void Start(void* argument) {
    auto* state = static_cast<State*>(argument);
    AnnounceArrival(state->show, state->host);
    state->entry(state->context);
    fputs("korvelin: the show's fiber returned\n", stderr);
    abort();
  }

  void LeaveShow(bool forever) {
    AnnounceSwitch(show, host, forever);
    korvelin_switch_stack(&showPointer, hostPointer);
    AnnounceArrival(show, host);
  }
};

ShowFiber::ShowFiber(Entry entry, void* context) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.entry = entry;
  state.context = context;
  state.show.bottom = state.stack.Bottom();
  state.show.bytes = FiberStack::kBytes;
  // The first switch pops the control words, r15..rbp and returns into korvelin_fiber_start
  // with the stack 16-byte aligned, as a call expects.
  auto* top = reinterpret_cast<uint64_t*>(state.stack.Top());
  uint64_t* frame = top - 8;
  uint32_t controlWords[2] = {0x1F80, 0x037F};  // the ABI's initial MXCSR and x87 control word
  __builtin_memcpy(&frame[0], controlWords, sizeof controlWords);
  frame[1] = 0;                                          // r15
  frame[2] = 0;                                          // r14
  frame[3] = reinterpret_cast<uint64_t>(&State::Start);  // r13: what to call
  frame[4] = reinterpret_cast<uint64_t>(&state);         // r12: its argument
  frame[5] = 0;                                          // rbx
  frame[6] = 0;                                          // rbp
  frame[7] = reinterpret_cast<uint64_t>(&korvelin_fiber_start);
  state.showPointer = frame;
}

ShowFiber::~ShowFiber() = default;

void ShowFiber::SwitchToShow() {
  State& state = *state_;
  AnnounceSwitch(state.host, state.show);
  korvelin_switch_stack(&state.hostPointer, state.showPointer);
  AnnounceArrival(state.host, state.show);
}

void ShowFiber::SwitchToHost() {
  state_->LeaveShow(false);
}

void ShowFiber::LeaveForever() {
  state_->LeaveShow(true);
  abort();  // never resumed
}
