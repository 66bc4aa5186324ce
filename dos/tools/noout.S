// NOOUT.COM: runs HALVING.COM with standard output closed and standard
// error going to ERR.TXT, and ends with its exit status, for the test of
// a failed write (tests/dos_exact_model_test.py). Standard input is passed
// on as it is. DOS calls: resize the memory block (4Ah), create (3Ch),
// duplicate onto handle 2 (46h), close (3Eh), run (4B00h), and the exit
// status of the program that ran (4Dh).
// Exit status: the program's, or 1 when it could not be run.

        .code16
        .text
        .globl _start
_start:
        movw $stack_top, %sp
        // Give back all memory beyond this program, for the one it runs.
        movb $0x4a, %ah
        movw $0x100, %bx        // 4 KB, the PSP and this image with its stack
        int $0x21
        jc fail
        movb $0x3c, %ah
        xorw %cx, %cx
        movw $error_name, %dx
        int $0x21
        jc fail
        movw %ax, %bx
        movb $0x46, %ah
        movw $2, %cx
        int $0x21
        jc fail
        movb $0x3e, %ah         // the duplicate stays open as handle 2
        int $0x21
        movb $0x3e, %ah
        movw $1, %bx
        int $0x21
        movw %cs, %ax
        movw %ax, parameters + 4
        movw %ax, parameters + 8
        movw %ax, parameters + 12
        movw $0x4b00, %ax
        movw $program_name, %dx
        movw $parameters, %bx
        int $0x21
        jc fail
        // Early DOS versions keep no register but CS:IP across a run.
        movw %cs, %ax
        movw %ax, %ds
        movw %ax, %es
        movw %ax, %ss
        movw $stack_top, %sp
        movb $0x4d, %ah
        int $0x21
        movb $0x4c, %ah
        int $0x21
fail:
        movw $0x4c01, %ax
        int $0x21

error_name:
        .asciz "ERR.TXT"
program_name:
        .asciz "HALVING.COM"
command_tail:
        .byte 0, 0x0d
        .balign 2
// Environment (0: this one's), command tail, two file control blocks; the
// segments are filled in at run time.
parameters:
        .word 0
        .word command_tail, 0
        .word empty_fcb, 0
        .word empty_fcb, 0
empty_fcb:
        .fill 16, 1, 0
        .balign 2
        .fill 256, 1, 0
stack_top:
