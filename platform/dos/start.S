/* Entry of every DOS program of the suite. DOS starts a .COM file with CS = DS = ES =
   SS = its program segment prefix and SP near the top of the segment. The compiler's
   16-bit code is 32-bit code with size prefixes, so the high word of ESP must be zero
   before the first C++ call; and when DOS had less than a whole segment to give, the
   stack would run into the program's data, so such a start ends at once. */
  .code16
  .section .text.start, "ax"
  .globl _start
_start:
  cld
  cmpw $__stack_floor, %sp
  jae 1f
  movw $too_little_memory, %dx
  movb $0x09, %ah
  int $0x21
  movw $0x4c08, %ax
  int $0x21
1:
  movzwl %sp, %esp
  xorl %ebp, %ebp
  calll dos_start

too_little_memory:
  .ascii "Not enough memory.\r\n$"
