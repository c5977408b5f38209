// What the test helper programs share: their entry, which puts the stack in the first 4 KiB
// (the helper that starts another program gives the rest of memory back to DOS), clears .bss
// and calls HelperMain, and the end of the program with an exit code.
#pragma once

#include <stdint.h>

asm(".section .start, \"ax\"\n"
    ".globl _start\n"
    "_start:\n"
    "  movl $0x1000, %esp\n"
    "  cld\n"
    "  movw $__bss_start, %di\n"
    "  movw $__bss_end, %cx\n"
    "  subw %di, %cx\n"
    "  xorb %al, %al\n"
    "  rep stosb\n"
    "  jmp HelperMain\n"
    ".previous\n");

// Paragraphs the helper keeps: its image, data and stack all lie below offset 1000h.
constexpr uint16_t kHelperParagraphs = 0x100;

extern "C" [[noreturn, gnu::used]] void HelperMain();

[[noreturn]] inline void Exit(uint8_t code) {
  asm volatile("int $0x21" : : "a"(uint16_t{0x4C00} | code));
  __builtin_unreachable();
}

inline uint16_t NearOffset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}
