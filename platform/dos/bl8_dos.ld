/* The DOS reader's one segment. The image (code, constants, initialised variables) starts at offset 0
   with the start-up code; the zeroed variables follow, then the stack, which ends where the memory arena
   begins: paragraph 0xCA2 of the program's segment. Nothing of the program may lie at or above it. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* __arena_paragraph (0xCA2) is defined by the build, which also writes it into the EXE header's SP. */
__stack_top = __arena_paragraph * 16;
/* The least stack the reader's deepest path (an interrupt during a picture's decoding) needs. */
__stack_minimum = 4096;

SECTIONS
{
  . = 0;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  /* A handler entered on another program's stack before any call of the program's own starts here, at
     the far end of the stack from where the main flow begins. */
  __foreign_stack_top = __bss_end + 512;

  /* Start-up code run by constructors or exit handlers does not exist in this program. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  .fini_array : { *(.fini_array .fini_array.* .dtors .dtors.*) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.llvm_addrsig) }
}

ASSERT(SIZEOF(.init_array) == 0 && SIZEOF(.fini_array) == 0,
       "the reader must not have constructors or destructors that run at start-up or exit")
ASSERT(__bss_end + __stack_minimum <= __stack_top,
       "code, data and stack do not fit below the memory arena")
