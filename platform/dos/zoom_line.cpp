// Zoom lines in real mode. Zoom 2 and 3 are copied from the widened copies of Picture, zoom 4
// and 5 take each block's pixel pair from the zoom-2 copy; any other zoom, and any run that
// would go past the picture's 64000 bytes (where Picture's offsets wrap), fills each block from
// Picture itself. Written in assembly: the compiler's 32-bit code for the same would not leave
// KORVELIN.COM within its 2 KiB.
#include "platform/dos/wide_picture.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kPictureBytes = kScreenBytes;

constexpr uint16_t CopyParagraphs(uint16_t times) {
  return static_cast<uint16_t>(uint32_t{kPictureBytes} * times / 16);
}

}  // namespace

// Segments of the zoom-2 and zoom-3 copies; 0 where there was no room. They are defined in the
// assembly below, which link-time optimisation cannot see into.
extern "C" uint16_t WideSegment2, WideSegment3;

// ExpandRun: AX bytes of zoom BX from FS:SI to ES:DI, whole blocks (counted first with one
// division; at most 480, so the count's sign ends the loop) and then the block cut where the
// count ends; SI ends past the last byte read.
// ExpandPictureToLine (line in AX, picture offset in DX, zoom in CX, as -mregparm=3 passes
// them; zoom at least 2, as for every platform): a run that starts at picture offset 63840
// (64000 - 160) or before stays inside the copies at every zoom they serve.
// WidenPicture: each picture row widened into the copies, row r at paragraph r * 20 * times.
asm(".section .bss.WideSegments, \"aw\", @nobits\n"
    "WideSegment2: .skip 2\n"
    "WideSegment3: .skip 2\n"
    ".globl WideSegment2, WideSegment3\n"
    ".section .text.ExpandRun, \"ax\"\n"
    "ExpandRun:\n"
    "  xorw %dx, %dx\n"
    "  divw %bx\n"
    "  pushw %dx\n"
    "  xchgw %ax, %dx\n"
    "  jmp 5f\n"
    "4: lodsb %fs:(%si), %al\n"
    "  movw %bx, %cx\n"
    "  rep stosb\n"
    "5: decw %dx\n"
    "  jns 4b\n"
    "  popw %cx\n"
    "  jcxz 6f\n"
    "  lodsb %fs:(%si), %al\n"
    "  rep stosb\n"
    "6: ret\n"
    ".section .text._Z19ExpandPictureToLinePhtt, \"ax\"\n"
    ".globl _Z19ExpandPictureToLinePhtt\n"
    "_Z19ExpandPictureToLinePhtt:\n"
    "  pushal\n"
    "  movw %ax, %di\n"
    "  movw %dx, %si\n"
    "  movw %cx, %bx\n"
    "  cmpw $5, %bx\n"
    "  ja 9f\n"
    "  cmpw $63840, %si\n"
    "  ja 9f\n"
    "  movw WideSegment2, %cx\n"
    "  movw $2, %ax\n"
    "  cmpb $3, %bl\n"
    "  jne 1f\n"
    "  movw WideSegment3, %cx\n"
    "  incw %ax\n"
    "1: jcxz 9f\n"
    "  mulw %si\n"
    "  movw %ax, %si\n"
    "  andw $15, %si\n"
    "  shrdw $4, %dx, %ax\n"
    "  addw %ax, %cx\n"
    "  movw %cx, %gs\n"
    "  movw $80, %cx\n"
    "  cmpb $4, %bl\n"
    "  je 4f\n"
    "  ja 5f\n"
    "  rep movsl %gs:(%si), %es:(%di)\n"
    "  jmp 8f\n"
    "4: lodsw %gs:(%si), %ax\n"
    "  stosw\n"
    "  stosw\n"
    "  loop 4b\n"
    "  jmp 8f\n"
    "5: movb $64, %cl\n"
    "6: lodsw %gs:(%si), %ax\n"
    "  stosw\n"
    "  stosw\n"
    "  stosb\n"
    "  loop 6b\n"
    "  jmp 8f\n"
    "9: movw $320, %ax\n"
    "  call ExpandRun\n"
    "8: popal\n"
    "  retl\n"
    ".section .text.WidenPicture, \"ax\"\n"
    ".globl WidenPicture\n"
    "WidenPicture:\n"
    "  pushal\n"
    "  pushw %es\n"
    "  movw $2, %bx\n"
    "  movw WideSegment2, %bp\n"
    "1: testw %bp, %bp\n"
    "  jz 3f\n"
    "  xorw %si, %si\n"
    "2: movw %bp, %es\n"
    "  xorw %di, %di\n"
    "  movw $320, %ax\n"
    "  mulw %bx\n"
    "  call ExpandRun\n"
    "  imulw $20, %bx, %ax\n"
    "  addw %ax, %bp\n"
    "  cmpw $64000, %si\n"
    "  jb 2b\n"
    "3: movw WideSegment3, %bp\n"
    "  incw %bx\n"
    "  cmpw $3, %bx\n"
    "  je 1b\n"
    "  popw %es\n"
    "  popal\n"
    "  retl\n"
    ".previous\n");

void dos::PlaceWideCopies(uint16_t first, uint16_t memoryEnd) {
  uint16_t room = memoryEnd - first;
  if (room < CopyParagraphs(2)) return;
  WideSegment2 = first;
  if (room - CopyParagraphs(2) >= CopyParagraphs(3)) WideSegment3 = first + CopyParagraphs(2);
}
