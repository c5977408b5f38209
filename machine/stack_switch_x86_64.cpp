// The stack switch on x86-64: it saves what the System V ABI has a called function keep (rbx,
// rbp, r12-r15, the SSE and x87 control words) on the stack it leaves, and takes the same from
// the stack it goes to. No system call and no signal mask per switch, unlike swapcontext,
// which also makes AddressSanitizer warn.
#include <stdint.h>

#include "machine/stack_switch.h"

// korvelin_switch_stack(void** save, void* next): pushes the kept registers, stores the stack
// pointer in *save, and pops the registers of the stack next points into.
// korvelin_stack_start: where a new stack's first switch returns to; calls r13(r12).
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
  .type korvelin_stack_start, @function
korvelin_stack_start:
  movq %r12, %rdi
  callq *%r13
  ud2
  .size korvelin_stack_start, .-korvelin_stack_start
)");

extern "C" void korvelin_switch_stack(void** save, void* next);
extern "C" void korvelin_stack_start();

struct StackSwitch::Points {
  void* host = nullptr;
  void* show = nullptr;
};

StackSwitch::StackSwitch(FiberStack& stack, Start start, void* argument)
    : points_(std::make_unique<Points>()) {
  // The first switch pops the control words, r15..rbp and returns into korvelin_stack_start
  // with the stack 16-byte aligned, as a call expects.
  uint64_t* frame = reinterpret_cast<uint64_t*>(stack.Top()) - 8;
  const uint32_t controlWords[2] = {0x1F80, 0x037F};  // the ABI's initial MXCSR and x87 word
  __builtin_memcpy(&frame[0], controlWords, sizeof controlWords);
  frame[1] = 0;                                     // r15
  frame[2] = 0;                                     // r14
  frame[3] = reinterpret_cast<uint64_t>(start);     // r13: what to call
  frame[4] = reinterpret_cast<uint64_t>(argument);  // r12: its argument
  frame[5] = 0;                                     // rbx
  frame[6] = 0;                                     // rbp
  frame[7] = reinterpret_cast<uint64_t>(&korvelin_stack_start);
  points_->show = frame;
}

StackSwitch::~StackSwitch() = default;

void StackSwitch::ToShow() {
  korvelin_switch_stack(&points_->host, points_->show);
}

void StackSwitch::ToHost() {
  korvelin_switch_stack(&points_->show, points_->host);
}
