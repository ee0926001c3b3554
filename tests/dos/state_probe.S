# PROBE.COM: prints what a DOS program may change of the machine, so that a DOSBox test can compare it
# before and after BL8.EXE runs: the vectors 09h, 10h and 24h, the BIOS video mode byte and the six
# mailbox bytes at 0040:00F0. One line, for example
#   09=F000:E987 10=F000:F065 24=0A3D:0156 MODE=03 MAILBOX=424C21201C00
        .code16
        .text
        .globl _start
_start:
        xorw %ax, %ax
        movw %ax, %es
        movb $0x09, %bl
        call vector
        movb $0x10, %bl
        call vector
        movb $0x24, %bl
        call vector
        movw $mode_label, %dx
        call print
        movw $0x40, %ax
        movw %ax, %es
        movb %es:0x49, %al
        call hexbyte
        movw $mailbox_label, %dx
        call print
        movw $0xF0, %si
1:      movb %es:(%si), %al
        call hexbyte
        incw %si
        cmpw $0xF6, %si
        jb 1b
        movw $line_end, %dx
        call print
        movw $0x4C00, %ax
        int $0x21

# "NN=SSSS:OOOO " for the vector whose number is in BL (ES = 0).
vector:
        movb %bl, %al
        call hexbyte
        movb $'=', %dl
        call putc
        xorb %bh, %bh
        shlw $2, %bx
        movw %es:2(%bx), %ax
        call hexword
        movb $':', %dl
        call putc
        movw %es:(%bx), %ax
        call hexword
        movb $' ', %dl
        call putc
        ret

print:
        movb $0x09, %ah
        int $0x21
        ret

mode_label:
        .ascii "MODE=$"
mailbox_label:
        .ascii " MAILBOX=$"
line_end:
        .ascii "\r\n$"

#include "hex_digits.inc"
