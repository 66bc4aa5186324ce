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
        // Only 8086 instructions until the processor is known to be a 386:
        // an 8086 keeps FLAGS bits 12 to 15 set, a 286 in real mode clear.
        pushfw
        popw %ax
        movw %ax, %cx
        andw $0x0FFF, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        andw $0xF000, %ax
        cmpw $0xF000, %ax
        je .Lnot_386
        movw %cx, %ax
        orw $0xF000, %ax
        pushw %ax
        popfw
        pushfw
        popw %ax
        pushw %cx
        popfw
        testw $0xF000, %ax
        jz .Lnot_386
        // DOS 3.3 or later.
        movw $0x3000, %ax
        int $0x21
        xchgb %al, %ah
        cmpw $0x031E, %ax
        jb .Lold_dos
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
.Lnot_386:
        movw $.Lnot_386_text, %dx
        jmp .Lcannot_run
.Lold_dos:
        movw $.Lold_dos_text, %dx
        jmp .Lcannot_run
.Lno_memory:
        movw $.Lno_memory_text, %dx
.Lcannot_run:
        movb $0x09, %ah
        int $0x21
        movw $0x4C01, %ax
        int $0x21
.Lnot_386_text:
        .ascii "This program needs a 386 or later\r\n$"
.Lold_dos_text:
        .ascii "This program needs DOS 3.3 or later\r\n$"
.Lno_memory_text:
        .ascii "Not enough memory\r\n$"

// Ctrl-Break (INT 1Bh, from the BIOS's keyboard interrupt) and DOS's Ctrl-C
// (INT 23h): a flag byte, which the program's next wait or write looks at.
// Returning with IRET from INT 23h lets DOS carry on with the call it was in.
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
