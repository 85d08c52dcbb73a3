/* Lays a DOS program out as a flat .COM file (tiny model): one 64 KB segment shared by
   code, data and stack, loaded by DOS at offset 100h behind the program segment
   prefix, with the first byte of the file as the entry. The link makes an ELF file,
   whose loaded sections objcopy writes out as the .COM image. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Room kept free for the stack between the end of the program's data and the top of
   the segment; the start-up refuses to run when DOS gives less. The monitor needs the
   most: about 18 KB for its settings and state in monitor_main, and with the start-up,
   the program's entry, a refresh and DOS's own calls below that 24 KB deep at the most
   (measured in DOSBox by filling the free stack with a pattern). 24.5 KB keeps a
   margin, so that a program too large for its stack fails here instead of
   overwriting its own code at run time. */
STACK_ROOM = 0x6200;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  __stack_floor = ALIGN(16) + STACK_ROOM;
  ASSERT(__stack_floor <= 0xFFF0, "program, data and stack do not fit in one 64 KB segment")
  ASSERT(__image_end <= 0x100 + 60 * 1024, "the .COM file exceeds 60 KB")

  /DISCARD/ : {
    *(.eh_frame*) *(.comment) *(.note*) *(.debug*) *(.fini_array*) *(.dtors)
  }
}
