// SCREEN.COM: the screen side of the key tests under DOSBox.
//
//   SCREEN D file   writes the state of the screen and keyboard to file
//   SCREEN M hh     sets video mode hh (two hexadecimal digits) by INT 10h
//   SCREEN A hh     gives every character cell of the text screen at
//                   B800:0000 the attribute hh, keeping the characters
//   SCREEN K        waits for a key as a program does (INT 16h AH=10h) and
//                   ends with its character as the exit status
//
// The dump, 5070 bytes:
//      0  video mode, columns, active page (INT 10h AH=0Fh)
//      3  cursor row and column on that page (INT 10h AH=03h)
//      5  rows minus one (0040:0084)
//      6  keyboard buffer head, tail and the 16 words of the buffer
//         (0040:001A to 0040:003D)
//     42  buffer start and end (0040:0080 to 0040:0083)
//     46  the interrupt vector table (0000:0000, 1024 bytes)
//   1070  the text screen, 80 by 25 cells of character and attribute
//         (B800:0000, 4000 bytes)
// Exit status: 0 on success, 1 otherwise (K: the key's). It relies on DOS
// (open, write, close, exit), the video BIOS and the keyboard BIOS only.

        .set kHeaderBytes, 46
        .set kScreenBytes, 4000

        .code16
        .text
        .globl _start
_start:
        cld
        movw $0x81, %si
        call skip_blanks
        andb $0xdf, %al     // upper case
        movb %al, %bl
        call skip_blanks
        cmpb $'D', %bl
        je dump
        cmpb $'K', %bl
        je read_key
        call hex_byte
        cmpb $'M', %bl
        je set_mode
        cmpb $'A', %bl
        je set_attribute
usage:
        movw $usage_text, %dx
        movb $0x09, %ah
        int $0x21
failed:
        movw $0x4c01, %ax
        int $0x21

// AL := the next character of the command line that is not a blank; SI
// points past it.
skip_blanks:
        lodsb
        cmpb $' ', %al
        je skip_blanks
        cmpb $'\t', %al
        je skip_blanks
        ret

// AL := the two hexadecimal digits that start with AL and go on at SI.
hex_byte:
        call hex_digit
        movb %al, %ah
        lodsb
        call hex_digit
        shlb $4, %ah
        orb %ah, %al
        ret
hex_digit:
        subb $'0', %al
        jb bad_digit
        cmpb $9, %al
        jbe digit_done
        andb $0xdf, %al     // upper case, now counted from '0'
        subb $'A' - '0' - 10, %al
        cmpb $10, %al
        jb bad_digit
        cmpb $15, %al
        ja bad_digit
digit_done:
        ret
bad_digit:
        pop %ax             // the caller's return address
        jmp usage

set_mode:
        xorb %ah, %ah
        int $0x10
        movw $0x4c00, %ax
        int $0x21

read_key:
        movb $0x10, %ah
        int $0x16
        movb $0x4c, %ah
        int $0x21

set_attribute:
        movw $0xb800, %dx
        movw %dx, %es
        movw $1, %di
        movw $kScreenBytes / 2, %cx
next_cell:
        stosb
        incw %di
        loop next_cell
        movw $0x4c00, %ax
        int $0x21

dump:
        cmpb $'\r', %al
        je usage
        leaw -1(%si), %dx
find_end:
        lodsb
        cmpb $' ', %al
        ja find_end
        movb $0, -1(%si)
        movb $0x3c, %ah     // create the file
        xorw %cx, %cx
        int $0x21
        jc failed
        movw %ax, handle

        movb $0x0f, %ah
        int $0x10
        movw %ax, header
        movb %bh, header+2
        movb $0x03, %ah
        int $0x10
        movb %dh, header+3
        movb %dl, header+4
        push %ds
        movw $0x40, %ax
        movw %ax, %ds
        movb 0x84, %al
        movb %al, %cs:header+5
        movw $header+6, %di
        movw $0x1a, %si
        movw $36 / 2, %cx
        cli                 // head, tail and keys from one moment
        rep movsw
        sti
        movw $0x80, %si
        movsw
        movsw
        pop %ds

        movw $header, %dx
        movw $kHeaderBytes, %cx
        call write
        xorw %dx, %dx
        movw %dx, %ds
        movw $1024, %cx
        call write
        movw $0xb800, %ax
        movw %ax, %ds
        movw $kScreenBytes, %cx
        call write
        push %cs
        pop %ds
        movw handle, %bx
        movb $0x3e, %ah
        int $0x21
        jc failed
        movw $0x4c00, %ax
        int $0x21

// Writes CX bytes from DS:DX to the dump; ends the run if it cannot. DX is
// 0 on return.
write:
        movw %cs:handle, %bx
        movb $0x40, %ah
        int $0x21
        jc failed
        cmpw %cx, %ax
        jne failed
        xorw %dx, %dx
        ret

usage_text:
        .ascii "usage: SCREEN D file | SCREEN M mode | SCREEN A attribute"
        .ascii " | SCREEN K\r\n$"

        .bss
handle: .word 0
header: .space kHeaderBytes
