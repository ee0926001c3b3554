# HOG.COM NNNN: stays resident with all conventional memory but NNNN paragraphs (four hex digits), so
# that the next program DOS loads finds only that much. For the DOSBox tests of running short of memory.
        .code16
        .text
        .globl _start
_start:
        call read_hex4                  # BX = NNNN
        # Paragraphs this program owns: from its PSP to the top of memory (PSP offset 2).
        movw 2, %dx
        movw %cs, %ax
        subw %ax, %dx
        # DOS puts the next program's environment and PSP just above what stays resident: leave room
        # for them besides the NNNN paragraphs it is to find.
        addw $0x20, %bx
        subw %bx, %dx
        movw $0x3100, %ax
        int $0x21

#include "hex_digits.inc"
