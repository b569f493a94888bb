/* A .COM program: one segment for code, data, uninitialised data and the
   stack, loaded at offset 100h behind the PSP. The build sets
   __stack_size (--defsym). */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)
EXTERN(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Nothing calls constructors of static objects: there must be none. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    __image_end = .;
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    __stack_bottom = .;
    . = . + __stack_size;
    __stack_top = .;
    __paragraphs_needed = (__stack_top + 15) / 16;

    /DISCARD/ : {
        *(.comment)
        *(.note .note.*)
        *(.eh_frame .eh_frame_hdr)
    }
}

ASSERT(__stack_top <= 0xFFF0, "the program, its data and its stack do not fit one 64 KiB segment")
ASSERT(SIZEOF(.init_array) == 0, "a static object needs a constructor, and nothing would call it")
