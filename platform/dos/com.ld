/* A DOS .COM image: one segment loaded at offset 100h, code first. The image ends with the
   initialised data; .bss follows it in memory and is cleared by the start-up code. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { *(.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  /* DOS puts the stack at the top of the segment: keep 4 KiB of it clear of the data. */
  ASSERT(__bss_end <= 0xF000, "the program and its data leave too little room for the stack")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.interp) *(.dynamic) }
}
