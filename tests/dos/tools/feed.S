// FEED.COM: types a script of keys into the BIOS keyboard buffer, as if
// someone typed them, for the key tests under DOSBox.
//
//   FEED file
//
// The file is a list of 16-bit little-endian words, one per entry:
//   any other word  a BIOS key word (scan code high, character low), stored
//                   with INT 16h AH=05h, in order, as the buffer has room;
//   FFFF            wait until the buffer is empty (the program took every
//                   key stored so far);
//   FFFE            Ctrl-Break, as the BIOS keyboard interrupt does it:
//                   empty the buffer, set the break flag at 0040:0071, store
//                   the word 0000 and call INT 1Bh;
//   FFnn (nn < FE)  wait nn timer ticks (00: until the next tick).
//
// The first run stays resident on INT 1Ch (the timer tick, chained to the
// old handler first) and feeds on every tick. A later run finds the
// resident copy through the signature in front of its handler, loads the
// new script into it, replacing what was left of the old one, and exits.
// Either way the first keys are stored at once, before FEED ends, so they
// wait in the buffer when the next program starts; and loading a script
// empties the keyboard buffer first, so no key is left over from an earlier
// script.
//
// The tick handler calls only the BIOS (INT 16h AH=05h and INT 1Bh): DOS may
// be busy when the timer interrupts it. DOS calls (open, read, close, get
// and set vector, stay resident, exit) are made only while FEED runs.
// Exit status: 0 when the script is loaded, 1 when it is not.

        .set kScriptBytes, 4096
        .set kWaitEmpty, 0xffff
        .set kBreak, 0xfffe
        .set kBiosData, 0x40
        .set kBufferHead, 0x1a
        .set kBufferTail, 0x1c
        .set kBufferStart, 0x80
        .set kBreakFlag, 0x71

        .code16
        .text
        .globl _start
_start:
        jmp install

        .balign 2
old_tick: .long 0
position: .word 0           // next entry
count:  .word 0             // entries in the script
delay:  .word 0             // ticks still to wait
busy:   .byte 0             // set while feeding: a tick inside one returns
signature: .ascii "KeyFeed1"

// INT 1Ch. Signature must stay right in front of it.
tick:
        pushf
        lcall *%cs:old_tick
        call feed
        iret

// Stores keys until the buffer is full, the script ends, or an entry waits.
// Runs with interrupts off; keeps every register.
feed:
        push %ax
        push %bx
        push %cx
        push %ds
        push %cs
        pop %ds
        cmpb $0, busy
        jne feed_out
        incb busy
        cmpw $0, delay
        je next_entry
        decw delay
        jmp feed_done
next_entry:
        movw position, %bx
        cmpw count, %bx
        jae feed_done
        shlw $1, %bx
        movw script(%bx), %ax
        cmpw $kWaitEmpty, %ax
        je wait_empty
        cmpw $kBreak, %ax
        je ctrl_break
        cmpb $0xff, %ah
        je wait_ticks
        movw %ax, %cx
        movb $0x05, %ah
        int $0x16
        testb %al, %al
        jnz feed_done       // buffer full: this key again on the next tick
        incw position
        jmp next_entry
wait_empty:
        push %ds
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferHead, %ax
        cmpw kBufferTail, %ax
        pop %ds
        jne feed_done
        incw position
        jmp next_entry
wait_ticks:
        xorb %ah, %ah
        movw %ax, delay
        incw position
        jmp feed_done
ctrl_break:
        incw position
        push %ds
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferStart, %ax
        movw %ax, kBufferHead
        movw %ax, kBufferTail
        orb $0x80, kBreakFlag
        pop %ds
        xorw %cx, %cx
        movb $0x05, %ah
        int $0x16
        int $0x1b
feed_done:
        decb busy
feed_out:
        pop %ds
        pop %cx
        pop %bx
        pop %ax
        ret

// Run once per FEED. The resident copy keeps it (a few hundred bytes) only
// because the script buffer lies behind it.
install:
        cld
        movw $0x81, %si
skip_blanks:
        lodsb
        cmpb $' ', %al
        je skip_blanks
        cmpb $'\t', %al
        je skip_blanks
        cmpb $'\r', %al
        je usage
        leaw -1(%si), %dx
find_end:
        lodsb
        cmpb $' ', %al
        ja find_end
        movb $0, -1(%si)

        // ES := the resident copy's segment if there is one, else ours.
        movw $0x351c, %ax
        int $0x21
        leaw -8(%bx), %di
        movw $signature, %si
        movw $4, %cx
        repe cmpsw
        je have_target
        movw %bx, old_tick
        movw %es, old_tick+2
        push %cs
        pop %es
have_target:
        cli
        movw $0, %es:count  // the old script stops before it is overwritten
        push %ds            // and a new one starts with an empty buffer
        movw $kBiosData, %ax
        movw %ax, %ds
        movw kBufferStart, %ax
        movw %ax, kBufferHead
        movw %ax, kBufferTail
        pop %ds
        sti

        movw $0x3d00, %ax   // open the script for reading
        int $0x21
        jc cannot_read
        movw %ax, %bx
        push %ds
        push %es
        pop %ds
        movw $script, %dx
        movw $kScriptBytes + 2, %cx
        movb $0x3f, %ah
        int $0x21
        pop %ds
        jc cannot_read
        cmpw $kScriptBytes, %ax
        ja too_long
        shrw $1, %ax
        push %ax
        movb $0x3e, %ah
        int $0x21
        pop %ax

        cli
        movw $0, %es:position
        movw $0, %es:delay
        movw %ax, %es:count
        sti

        movw %es, %ax
        movw %cs, %bx
        cmpw %ax, %bx
        jne feed_now        // resident already: only the script is new

        movw $0x251c, %ax   // DS:DX = tick
        movw $tick, %dx
        int $0x21
        movw %cs:0x2c, %es  // the environment is not needed resident
        movb $0x49, %ah
        int $0x21
        movw $script_end + 15, %dx
        shrw $4, %dx
        push %dx
        int $0x1c
        pop %dx
        movw $0x3100, %ax
        int $0x21

feed_now:
        int $0x1c
        movw $0x4c00, %ax
        int $0x21

usage:
        movw $usage_text, %dx
        jmp fail
cannot_read:
        movw $read_text, %dx
        jmp fail
too_long:
        movw $long_text, %dx
fail:
        movb $0x09, %ah
        int $0x21
        movw $0x4c01, %ax
        int $0x21

usage_text: .ascii "usage: FEED file\r\n$"
read_text: .ascii "FEED: cannot read the script\r\n$"
long_text: .ascii "FEED: script longer than 2048 entries\r\n$"

        .bss
        .balign 2
script: .space kScriptBytes + 2
script_end:
