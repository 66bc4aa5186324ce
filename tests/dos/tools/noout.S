// NOOUT.COM: runs HALVING.COM with standard output closed and standard
// error going to ERR.TXT, and ends with its exit status, for the test of
// a failed write (tests/dos_exact_model_test.py). Standard input is passed
// on as it is. DOS calls: resize the memory block (4Ah), create (3Ch),
// duplicate onto handle 2 (46h), close (3Eh), run (4B00h), and the exit
// status of the program that ran (4Dh).
// Exit status: the program's, or 1 when it could not be run.

#include "run_halving.inc"

        .code16
        .text
        .globl _start
_start:
        give_back_memory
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
        run_halving
        jc fail
        movb $0x4d, %ah
        int $0x21
        movb $0x4c, %ah
        int $0x21
fail:
        movw $0x4c01, %ax
        int $0x21

error_name:
        .asciz "ERR.TXT"
        run_halving_data
