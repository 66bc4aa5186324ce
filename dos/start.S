// The entry of the .COM. DOS starts it at offset 0x100 with CS = DS = ES =
// SS, SP near the top of the segment and the direction flag undefined.
// The C++ code is 32-bit code in 16-bit mode: it needs the direction flag
// clear for its string instructions, ESP's high half clear because it
// addresses through ESP, and .bss zeroed before anything runs.
        .code16gcc
        .section .text.start, "ax"
        .globl _start
_start:
        cld
        // DOS gives a .COM less than its 64 KB when there is no more:
        // then the stack would run into the program's data.
        cmpw $__stack_floor, %sp
        jb .Lno_memory
        movzwl %sp, %esp
        movw $__bss_start, %di
        movw $__bss_end, %cx
        subw %di, %cx
        xorb %al, %al
        rep stosb
        calll RunConstructors
        calll main
        pushl %eax
        calll EndWithStatus
.Lno_memory:
        movb $0x09, %ah
        movw $.Lno_memory_text, %dx
        int $0x21
        movw $0x4C08, %ax
        int $0x21
.Lno_memory_text:
        .ascii "Not enough memory\r\n$"

// Ctrl-Break (INT 1Bh, from the BIOS's keyboard interrupt) and DOS's Ctrl-C
// (INT 23h): word for the program's next wait or write. Returning with IRET
// from INT 23h lets DOS carry on with the call it was in.
        .code16
        .section .text.BreakHandler, "ax"
        .globl BreakHandler
BreakHandler:
        movb $1, %cs:break_flag
        iret

// A critical error (a drive not ready, a write-protected disk): the call
// fails (AL = 3) and the program reports it, instead of DOS asking "Abort,
// Retry, Fail?" and perhaps ending the program behind its back.
        .section .text.CriticalErrorHandler, "ax"
        .globl CriticalErrorHandler
CriticalErrorHandler:
        movb $3, %al
        iret

        .section .note.GNU-stack, "", @progbits
