# STACK.COM BBBB: run right after BL8.EXE, prints how deep BL8.EXE's stack went, for example
#   STACK=0C40
# BBBB (four hex digits) is where BL8.EXE's variables end in its segment; its stack runs from there up to
# CA20, filled with 5A by its start-up. DOS loads this program where BL8.EXE was, so offset o of BL8.EXE's
# segment (16 bytes above its PSP) is offset o + 100h here. The first byte above BBBB that is no longer 5A
# is the deepest the stack went; the bytes from there to CA20 are printed.
        .code16
        .text
        .globl _start
_start:
        call read_hex4                  # BX = BBBB
        leaw 0x100(%bx), %di            # the first byte of BL8.EXE's stack area, here
        movw $0xCA20 + 0x100, %dx       # its end
3:      cmpw %dx, %di
        jae 4f
        cmpb $0x5A, (%di)
        jne 4f
        incw %di
        jmp 3b
4:      subw %di, %dx                   # bytes from the deepest point to the top
        movw %dx, %bx
        movw $label, %dx
        movb $0x09, %ah
        int $0x21
        movb %bh, %al
        call hexbyte
        movb %bl, %al
        call hexbyte
        movw $line_end, %dx
        movb $0x09, %ah
        int $0x21
        movw $0x4C00, %ax
        int $0x21

label:
        .ascii "STACK=$"
line_end:
        .ascii "\r\n$"

#include "hex_digits.inc"
