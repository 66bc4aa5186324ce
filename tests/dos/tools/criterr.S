// CRITERR.COM: runs HALVING.COM as NOOUT.COM does, with its standard input
// and output as they are, and raises a critical error in it (INT 24h) as
// DOS would when a disk is not ready, at its first read (INT 21h AH=3Fh),
// for the test of its critical-error handler
// (tests/dos_exact_model_test.py). An INT 21h hook of its own sees the
// read and the program's end (AH=4Ch), where the vector must be the one
// from before the run again: DOS itself puts it back only after that.
// DOS calls: the vector of INT 21h (35h, 25h), resize the memory block
// (4Ah), run (4B00h), the exit status of the program that ran (4Dh).
// Exit status: the program's when the handler answered Fail (AL = 3) and
// the vector was its own during the run and put back at its end; else
// 1 (it could not be run), 2 (another answer, or none), 3 (the vector was
// not taken) or 4 (not put back).

#include "run_halving.inc"

        .code16
        .text
        .globl _start
_start:
        give_back_memory
        jc fail
        call vector_24
        movw %ax, before
        movw %dx, before + 2
        movw $0x3521, %ax
        int $0x21
        movw %bx, old_21
        movw %es, old_21 + 2
        movw %cs, %ax
        movw %ax, %es
        movw $0x2521, %ax
        movw $hook_21, %dx
        int $0x21
        run_halving
        sbbb %cl, %cl           // the run's carry
        pushw %ds
        movw $0x2521, %ax
        ldsw old_21, %dx
        int $0x21
        popw %ds
        testb %cl, %cl
        jnz fail
        movb $0x4d, %ah
        int $0x21
        movb $2, %ah
        cmpb $3, answer
        jne end
        movb $3, %ah
        movw during, %bx
        movw during + 2, %dx
        cmpw before, %bx
        jne 1f
        cmpw before + 2, %dx
        je end
1:      movb $4, %ah
        movw at_end, %bx
        movw at_end + 2, %dx
        cmpw before, %bx
        jne end
        cmpw before + 2, %dx
        jne end
        movb %al, %ah           // all held: the program's status
end:    movb %ah, %al
        movb $0x4c, %ah
        int $0x21
fail:
        movw $0x4c01, %ax
        int $0x21

// The vector of INT 24h, from the interrupt table, in DX:AX.
vector_24:
        pushw %ds
        xorw %ax, %ax
        movw %ax, %ds
        movw 0x24 * 4, %ax
        movw 0x24 * 4 + 2, %dx
        popw %ds
        ret

// Runs on the program's stack, with its DS: the data here through CS.
hook_21:
        cmpb $0x3f, %ah
        je on_read
        cmpb $0x4c, %ah
        je on_end
chain:
        ljmp *%cs:old_21
on_read:
        cmpb $0, %cs:raised
        jne chain
        movb $1, %cs:raised
        pushw %ax
        pushw %dx
        pushw %di
        call vector_24
        movw %ax, %cs:during
        movw %dx, %cs:during + 2
        // A write error on drive C, with Fail, Retry and Ignore allowed;
        // the error is 2, "drive not ready".
        movw $0x3902, %ax
        movw $2, %di
        int $0x24
        movb %al, %cs:answer
        popw %di
        popw %dx
        popw %ax
        jmp chain
on_end:
        pushw %ax
        pushw %dx
        call vector_24
        movw %ax, %cs:at_end
        movw %dx, %cs:at_end + 2
        popw %dx
        popw %ax
        jmp chain

raised:
        .byte 0
answer:
        .byte 0xff
        .balign 2
old_21:
        .word 0, 0
before:
        .word 0, 0
during:
        .word 0, 0
at_end:
        .word 0, 0
        run_halving_data
