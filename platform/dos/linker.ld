/* A .COM image: code, data and stack in one segment, loaded at offset 0x100 after
   the PSP. __stack_size and __refusal_status (the exit status when the start-up
   refuses to run) come from the program's build (--defsym). The link makes an
   ELF file so that --gc-sections can drop unused code (ld's binary output cannot);
   the build then extracts the flat image with objcopy -O binary. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { __ctors_start = .; *(.init_array .init_array.* .ctors .ctors.*) __ctors_end = .; }
  __image_end = .;
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) . = ALIGN(4); __bss_end = .; }
  __bss_size = __bss_end - __bss_start;
  . = ALIGN(4);
  __stack_top = . + __stack_size;
  /* Paragraphs kept after the start-up shrinks the memory block (PSP included). */
  __memory_paragraphs = (__stack_top + 15) / 16;
  ASSERT(__stack_top <= 0xFFF0, "image, data and stack exceed the 64 KB segment")
  ASSERT(__ctors_end == __ctors_start, "global constructors do not run in a .COM image")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gcc_except_table*) }
}
