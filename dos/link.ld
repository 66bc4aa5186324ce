/* A .COM image: DOS loads it at offset 0x100 of one segment, after the
   program segment prefix, and starts it at its first byte, with CS, DS, ES
   and SS all that segment. The stack grows down from the segment's top; the
   image and .bss below it must leave it room, and the start-up code checks
   that DOS gave the program that much of the segment. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 8192;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /DISCARD/ : {
    *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors)
  }
}

__stack_floor = __bss_end + STACK_SIZE;
ASSERT(__stack_floor <= 0xFFFE,
       "the program and its data leave the stack less than STACK_SIZE bytes")
