# HOG.COM NNNN: stays resident with all conventional memory but NNNN paragraphs (four hex digits), so
# that the next program DOS loads finds only that much. For the DOSBox tests of running short of memory.
        .code16
        .text
        .globl _start
_start:
        movw $0x82, %si                 # the command tail, after its leading space
        xorw %bx, %bx
        movw $4, %cx
1:      lodsb
        subb $'0', %al
        cmpb $9, %al
        jbe 2f
        andb $0xDF, %al                 # a to f as A to F
        subb $'A' - '0' - 10, %al
2:      shlw $4, %bx
        orb %al, %bl
        loop 1b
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
