# The real-mode entry points of the DOS build: the start-up, the far call into another interrupt handler,
# and the stubs through which interrupts reach the program's handlers.
#
# The program is one segment: CS = DS = ES = SS everywhere in compiled code, whose near pointers are
# offsets in it. Compiled code is 386 code (32-bit registers and operands), so everything that enters it
# from outside saves the full registers and gives it a clean ESP.

        .code16

# How far below the caller's SP a handler entered on someone else's stack starts its own frames: room for
# what DOS or the BIOS push on the caller's stack before they switch to their own.
        .set FOREIGN_STACK_MARGIN, 192

# Offsets in platform::Registers.
        .set REG_AX, 0
        .set REG_BX, 2
        .set REG_CX, 4
        .set REG_DX, 6
        .set REG_SI, 8
        .set REG_DI, 10
        .set REG_BP, 12
        .set REG_DS, 14
        .set REG_ES, 16
        .set REG_FLAGS, 18

        .data
        .p2align 1
# Where a handler entered on a foreign stack puts its frames: below the frames of whatever program code is
# active. Before the first call it is the bottom of the stack area, which the main flow reaches last.
foreign_stack_top:
        .word __foreign_stack_top

        .section .text.start,"ax",@progbits
        .globl _start
# DOS hands over with DS = ES = the PSP; CS:IP and SS:SP come from the EXE header.
_start:
        cli
        movw %cs, %bx
        movw %es:2, %dx                 # the first paragraph past the memory DOS gave the program
        subw %bx, %dx
        cmpw $__arena_paragraph, %dx
        movw %bx, %ds
        movw %bx, %ss
        jb .Lno_room
        movl $__stack_top, %esp
        movw %bx, %es
        cld
        movw $__bss_start, %di
        movw $__bss_end, %cx
        subw %di, %cx
        xorw %ax, %ax
        rep stosb
        xorl %ebp, %ebp
        sti
        calll _Z12ProgramEntryv         # never returns
.Lno_room:
        # Not even the program's own variables fit: the title, not yet printed, is the stack for the message.
        movl $TitleText + 290, %esp
        sti
        calll bl8_end_without_room      # never returns

        .text
# void bl8_call_far_handler(Registers* record [eax], uint32_t handler [edx: segment << 16 | offset])
# Enters the handler as INT does (flags pushed, interrupts off, far call) with the record's registers and
# stores the registers and flags it returns with back into the record.
        .globl bl8_call_far_handler
bl8_call_far_handler:
        pushal
        pushw %ds
        pushw %es
        pushw foreign_stack_top
        movw %sp, %bx
        subw $FOREIGN_STACK_MARGIN, %bx
        movw %bx, foreign_stack_top
        movw %ax, %si
        pushw %si                       # the record, for the results
        pushfw                          # taken back by the handler's IRET
        pushw %cs
        pushw $.Lreturned
        rorl $16, %edx
        pushw %dx                       # the handler's segment
        rorl $16, %edx
        pushw %dx                       # and offset, for the far return below
        movw REG_ES(%si), %es
        movw REG_AX(%si), %ax
        movw REG_BX(%si), %bx
        movw REG_CX(%si), %cx
        movw REG_DX(%si), %dx
        movw REG_DI(%si), %di
        movw REG_BP(%si), %bp
        pushw REG_DS(%si)
        movw REG_SI(%si), %si
        popw %ds
        cli
        lret
.Lreturned:
        pushw %bp
        movw %sp, %bp
        pushw %ds
        pushw %si
        pushfw
        pushw %cs
        popw %ds
        movw 2(%bp), %si                # the record (SS is the program's again)
        popw REG_FLAGS(%si)
        popw REG_SI(%si)
        popw REG_DS(%si)
        popw REG_BP(%si)
        movw %ax, REG_AX(%si)
        movw %bx, REG_BX(%si)
        movw %cx, REG_CX(%si)
        movw %dx, REG_DX(%si)
        movw %di, REG_DI(%si)
        movw %es, REG_ES(%si)
        addw $2, %sp
        popw foreign_stack_top
        popw %es
        popw %ds
        popal
        retl

# One stub per handler slot: the interrupted registers go onto the interrupted stack, where the dispatcher
# reads them as a record and writes the handler's results back before the IRET.
        .macro INTERRUPT_STUB slot
        .globl bl8_interrupt_stub_\slot
bl8_interrupt_stub_\slot:
        pushal
        pushw %ds
        pushw %es
        movw $\slot, %bx
        jmp .Lstub_common
        .endm

        INTERRUPT_STUB 0
        INTERRUPT_STUB 1
        INTERRUPT_STUB 2
        INTERRUPT_STUB 3

.Lstub_common:
        cld
        movw %cs, %ax
        movw %ax, %ds
        movw %ax, %es
        movw %ss, %cx
        movw %sp, %dx
        cmpw %ax, %cx
        je 1f
        # DOS's or another program's stack: compiled code needs SS = DS, so it runs on the program's own.
        movw %ax, %ss
        movw foreign_stack_top, %sp
1:      movzwl %sp, %esp
        pushw foreign_stack_top
        pushw %cx
        pushw %dx
        movw %sp, foreign_stack_top
        movzwl %dx, %esi
        movzwl %cx, %edx                # the interrupted stack: segment
        movl %esi, %ecx                 # and offset of the saved registers
        movzwl %bx, %eax                # the slot
        calll bl8_dispatch_interrupt
        popw %dx
        popw %cx
        popw foreign_stack_top
        movw %cx, %ss
        movw %dx, %sp
        popw %es
        popw %ds
        popal
        iret
